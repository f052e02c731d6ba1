#include "MailboxReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace vt::test {

namespace {
QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool matches(const QString& message, const QString& to, const QString& subject) {
    return MailboxReader::header(message, "To") == to &&
           MailboxReader::header(message, "Subject").contains(subject);
}
} // namespace

QString MailboxReader::findFile(const QString& to, const QString& subject) const {
    const auto names = QDir(folder_).entryList({"*.eml"}, QDir::Files, QDir::Name);
    for (const auto& name : names) {
        const auto path = folder_ + "/" + name;
        if (matches(read(path), to, subject)) {
            return path;
        }
    }
    return {};
}

QString MailboxReader::take(const QString& to, const QString& subject,
                            std::chrono::milliseconds timeout) const {
    QElapsedTimer waited;
    waited.start();
    do {
        const auto path = findFile(to, subject);
        if (!path.isEmpty()) {
            const auto message = read(path);
            QFile::remove(path);
            return message;
        }
        QThread::msleep(50);
    } while (waited.elapsed() < timeout.count());
    return {};
}

int MailboxReader::count(const QString& to, const QString& subject) const {
    int found = 0;
    for (const auto& name : QDir(folder_).entryList({"*.eml"}, QDir::Files)) {
        found += matches(read(folder_ + "/" + name), to, subject) ? 1 : 0;
    }
    return found;
}

QString MailboxReader::header(const QString& message, const QString& name) {
    const auto head = message.left(message.indexOf("\r\n\r\n"));
    for (const auto& line : head.split("\r\n")) {
        if (line.startsWith(name + ": ", Qt::CaseInsensitive)) {
            return line.mid(name.size() + 2);
        }
    }
    return {};
}

QString MailboxReader::body(const QString& message) {
    const auto end = message.indexOf("\r\n\r\n");
    if (end < 0) {
        return {};
    }
    const auto text = message.mid(end + 4);
    if (header(message, "Content-Transfer-Encoding")
            .compare("quoted-printable", Qt::CaseInsensitive) != 0) {
        return text;
    }
    // Soft line breaks go; =XX is the byte XX.
    const auto encoded = text.toUtf8();
    QByteArray decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '=') {
            decoded += encoded[i];
        } else if (encoded.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (encoded.mid(i + 1, 1) == "\n") {
            i += 1;
        } else {
            bool ok = false;
            const auto byte = encoded.mid(i + 1, 2).toInt(&ok, 16);
            decoded += ok ? static_cast<char>(byte) : '=';
            i += ok ? 2 : 0;
        }
    }
    return QString::fromUtf8(decoded);
}

QString MailboxReader::signInCode(const QString& message) {
    const auto match = QRegularExpression("\\b(\\d{8})\\b").match(body(message));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace vt::test
