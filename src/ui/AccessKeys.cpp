#include "ui/AccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The child window whose keys these are: the one that holds the focus, or
// the active one of the main window's area. A separate window (a dialog
// opened from a child window) keeps its own keys, so the walk stops at a
// window's edge.
QMdiSubWindow* activeChild(QWidget* target)
{
    for (QWidget* w = target; w && !w->isWindow(); w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    if (!target)
        return nullptr;
    if (auto* area = target->window()->findChild<QMdiArea*>())
        return area->activeSubWindow();
    return nullptr;
}

bool claims(const QString& text, const QKeySequence& pressed)
{
    return !text.isEmpty() && QKeySequence::mnemonic(text) == pressed;
}

// The control of the child window that claims the key: a button, or the
// field a label names.
QWidget* claimant(QMdiSubWindow* sub, const QKeySequence& pressed)
{
    if (!sub || !sub->widget())
        return nullptr;
    const QList<QWidget*> controls = sub->widget()->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        // Controls of the dialogs the child window opened are not its own.
        if (!w->isVisible() || !w->isEnabled() || w->window() != sub->window())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && claims(button->text(), pressed))
            return button;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy() && label->buddy()->isEnabled() &&
                                                    claims(label->text(), pressed))
            return label->buddy();
    }
    return nullptr;
}

QKeySequence pressedKeys(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (mods != Qt::AltModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_Z)
        return {};
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
}

void activate(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return;
    }
    control->setFocus(Qt::ShortcutFocusReason);
}

} // namespace

void AccessKeys::install()
{
    static AccessKeys* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new AccessKeys;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!watched->isWidgetType())
        return false;
    // The key goes to the focused control or, when the main window holds no
    // focus (a child window just closed), to the window itself.
    auto* target = static_cast<QWidget*>(watched);
    if (QWidget* focus = QApplication::focusWidget(); focus ? target != focus : !target->isWindow())
        return false;
    const QKeySequence pressed = pressedKeys(static_cast<QKeyEvent*>(event));
    if (pressed.isEmpty())
        return false;
    QWidget* control = claimant(activeChild(target), pressed);
    if (!control)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken by the focused widget: the menu bar's shortcut does not fire.
        event->accept();
        return true;
    }
    activate(control);
    return true;
}
