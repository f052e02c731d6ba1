pragma Singleton
import QtQuick

// Marked-up pieces of step texts: a phrase in semibold main text for rich text, and its
// nearest bold form for the styled text of step lists.
QtObject {
    function semibold(phrase: string): string {
        return "<span style=\"font-weight:600; color:" + Theme.text + "\">" + phrase + "</span>"
    }
    function bold(phrase: string): string {
        return "<b><font color=\"" + Theme.text + "\">" + phrase + "</font></b>"
    }
}
