#include "UserText.h"

#include <QTextBoundaryFinder>

namespace vt {

QString trimmedText(const QString& text) {
    // QChar::isSpace covers the Unicode white space and line-break characters.
    return text.trimmed();
}

QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

} // namespace vt
