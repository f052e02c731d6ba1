/*
 * Text rules for the sign-in screen: a loose email check, turning typed code characters into ASCII
 * digits, and the strings for a failed verification, the resend button and the code prompt. Each
 * function stands alone and keeps no state. numericCharacters keeps only the numeric characters of
 * any script, and asciiDigits maps the decimal ones among them to '0'–'9'.
 */
#include "screens/signin/SignInText.h"

#include <QRegularExpression>

namespace vt::signin {

bool emailLooksValid(const QString& email) {
    const QString trimmed = email.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    // A result of 0 or less rejects both a missing "@" (-1) and a leading one, as in "@x.io" (0).
    if (at <= 0)
        return false;
    return trimmed.indexOf(u'.', at) >= 0 && !trimmed.contains(u' ');
}

QString numericCharacters(const QString& text) {
    QList<char32_t> numeric;
    // Works on UCS-4 code points, so characters outside the Basic Multilingual Plane are tested
    // whole and not as surrogate halves.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            numeric.append(c);
    }
    return QString::fromUcs4(numeric.constData(), numeric.size());
}

QString asciiDigits(const QString& numeric) {
    QList<char32_t> out;
    for (const char32_t c : numeric.toUcs4()) {
        const int value = QChar::digitValue(c);
        // digitValue is -1 for a character that is not a decimal digit, and that character passes
        // through unchanged. An Arabic-Indic three becomes '3'.
        out.append(value >= 0 ? char32_t(u'0' + value) : c);
    }
    return QString::fromUcs4(out.constData(), out.size());
}

QString verifyFailure(const QString& serverMessage) {
    static const QRegularExpression codeProblem(QStringLiteral("expired|invalid"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Any message containing "expired" or "invalid", in any case, is replaced by the fixed
    // sentence. Other messages, including an empty one, are returned as they are.
    if (serverMessage.contains(codeProblem))
        return QStringLiteral(
            "That code didn't work. It may have expired or been replaced by a newer one.");
    return serverMessage;
}

QString resendLabel(int cooldown) {
    if (cooldown <= 0)
        return QStringLiteral("Send a new code");
    // The cooldown is padded to two digits with zeros, so 5 gives "Resend in 0:05".
    return QStringLiteral("Resend in 0:%1").arg(cooldown, 2, 10, QLatin1Char('0'));
}

QString codePrompt(const QString& email, const QColor& emphasis) {
    // The address is escaped before it is wrapped, so characters like "<" or "&" in it show as
    // text and are not read as markup.
    QString address = QStringLiteral("<b>%1</b>").arg(email.toHtmlEscaped());
    if (emphasis.isValid())
        address = QStringLiteral("<font color=\"%1\">%2</font>")
                      .arg(emphasis.name(QColor::HexRgb), address);
    // The first arg fills %1 with kCodeLength and the second fills %2 with the styled address.
    return QStringLiteral("Enter the %1-digit code we sent to %2.").arg(kCodeLength).arg(address);
}

} // namespace vt::signin
