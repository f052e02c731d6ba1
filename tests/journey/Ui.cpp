#include "Ui.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vt::test::ui {

namespace {

QString accessibleName(QQuickItem* item) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    return face ? face->text(QAccessible::Name) : QString();
}

bool isButton(const QQuickItem* item) {
    return item->inherits("QQuickAbstractButton");
}

// A label ending in "*" matches any text that starts with the rest.
bool matches(const QString& text, const QString& label) {
    if (label.endsWith(QLatin1Char('*')))
        return text.startsWith(QStringView(label).chopped(1));
    return text == label;
}

bool labelled(QQuickItem* item, const QString& label) {
    for (const char* name : {"text", "placeholderText"}) {
        const QVariant value = item->property(name);
        if (value.isValid() && matches(value.toString(), label))
            return true;
    }
    return matches(accessibleName(item), label);
}

QList<QQuickWindow*> visibleWindows() {
    QList<QQuickWindow*> found;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            found.append(quick);
    return found;
}

template <typename Visit> void walk(QQuickItem* item, const Visit& visit) {
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    visit(item);
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        walk(child, visit);
}

void spin() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

} // namespace

QQuickItem* findNow(const QString& label, const QString& windowTitle) {
    QQuickItem* button = nullptr;
    QQuickItem* other = nullptr;
    for (QQuickWindow* window : visibleWindows()) {
        if (!windowTitle.isEmpty() && window->title() != windowTitle)
            continue;
        walk(window->contentItem(), [&](QQuickItem* item) {
            if (button || !labelled(item, label))
                return;
            if (isButton(item))
                button = item;
            else if (!other)
                other = item;
        });
    }
    return button ? button : other;
}

QQuickItem* find(const QString& label, std::chrono::milliseconds limit, const QString& window) {
    QDeadlineTimer deadline(limit);
    for (;;) {
        if (QQuickItem* item = findNow(label, window))
            return item;
        if (deadline.hasExpired())
            return nullptr;
        spin();
    }
}

bool isShown(const QString& label) {
    return findNow(label) != nullptr;
}

bool waitGone(const QString& label, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (findNow(label)) {
        if (deadline.hasExpired())
            return false;
        spin();
    }
    return true;
}

QQuickWindow* window(const QString& title) {
    for (QQuickWindow* window : visibleWindows())
        if (window->title() == title)
            return window;
    return nullptr;
}

static void activate(QQuickWindow* window) {
    if (!(window->flags() & Qt::WindowDoesNotAcceptFocus) &&
        QGuiApplication::focusWindow() != window) {
        window->requestActivate();
        QTest::qWaitForWindowActive(window, 2000);
    }
}

bool click(QQuickItem* item) {
    if (!item || !item->isEnabled() || !item->window())
        return false;
    QQuickWindow* window = item->window();
    activate(window);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool click(const QString& label, std::chrono::milliseconds limit) {
    return click(find(label, limit));
}

bool type(QQuickItem* field, const QString& text) {
    if (!click(field))
        return false;
    field->forceActiveFocus();
    for (const QChar c : text)
        QTest::keyClick(field->window(), c.toLatin1());
    return true;
}

bool pressKeys(QQuickWindow* window, const QString& keys) {
    if (!window)
        return false;
    activate(window);
    for (const QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(window, Qt::Key_Backspace);
        else if (c == QLatin1Char('\r'))
            QTest::keyClick(window, Qt::Key_Return);
        else
            QTest::keyClick(window, c.toLatin1());
    }
    return true;
}

QString screenText() {
    QStringList lines;
    for (QQuickWindow* window : visibleWindows()) {
        lines.append(QStringLiteral("[%1]").arg(window->title()));
        walk(window->contentItem(), [&](QQuickItem* item) {
            const QString text = item->property("text").toString();
            if (!text.isEmpty())
                lines.append(QStringLiteral("  ") + text);
        });
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vt::test::ui
