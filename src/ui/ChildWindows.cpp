#include "ui/ChildWindows.h"

#include "base/Twips.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

class FixedPlace : public QObject {
public:
    explicit FixedPlace(QMdiSubWindow* sub) : QObject(sub), sub_(sub) {}

    QRect target() const
    {
        return QRect(QPoint(0, 0), Twips::toPixels(ChildWindows::WidthTwips, ChildWindows::HeightTwips));
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::WindowStateChange) && !restoring_) {
            if (sub_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
                restoring_ = true;
                sub_->setWindowState(Qt::WindowNoState);
                restoring_ = false;
            }
            if (sub_->geometry() != target()) {
                restoring_ = true;
                sub_->setGeometry(target());
                restoring_ = false;
            }
        }
        return false;
    }

private:
    QMdiSubWindow* sub_;
    bool restoring_ = false;
};

// A window that closes itself ("&Cerrar") takes its frame along.
class FrameCloser : public QObject {
public:
    FrameCloser(QMdiSubWindow* sub, QWidget* window) : QObject(sub), sub_(sub), window_(window) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Decided after the window's own close handler, which may refuse.
            QTimer::singleShot(0, this, [this] {
                if (sub_ && window_ && !window_->isVisible() && sub_->isVisible())
                    sub_->close();
            });
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> sub_;
    QPointer<QWidget> window_;
};

// When a child window closes, the one used before it takes the keys again.
// Left to the area, none would be active when a disabled window (the cover)
// stands next in line, and the access keys would go to the menu bar.
class NextActive : public QObject {
public:
    NextActive(QMdiSubWindow* sub, QMdiArea* area) : QObject(sub), area_(area) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Once the close is over (it may be refused, and the window is
            // hidden only then); nothing runs if the area is gone by then.
            QMdiArea* area = area_;
            QTimer::singleShot(0, area, [area] {
                if (QMdiSubWindow* active = area->activeSubWindow(); active && active->isVisible() && active->isEnabled())
                    return;
                const QList<QMdiSubWindow*> used = area->subWindowList(QMdiArea::ActivationHistoryOrder);
                for (auto it = used.rbegin(); it != used.rend(); ++it) {
                    if ((*it)->isVisible() && (*it)->isEnabled()) {
                        area->setActiveSubWindow(*it);
                        return;
                    }
                }
            });
        }
        return false;
    }

private:
    QMdiArea* area_;
};

} // namespace

namespace ChildWindows {

QMdiSubWindow* addFixed(QMdiArea* area, QWidget* window)
{
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* keeper = new FixedPlace(sub);
    sub->setGeometry(keeper->target());
    sub->installEventFilter(keeper);
    window->installEventFilter(new FrameCloser(sub, window));
    sub->installEventFilter(new NextActive(sub, area));
    return sub;
}

void giveKeys(QMdiArea* area, QMdiSubWindow* sub)
{
    area->setActiveSubWindow(sub);
    // Right after a modal dialog the main window is not active yet, and on
    // its activation it would hand the focus back to the window used
    // before: the focus set here is the one it restores.
    QWidget* window = sub->widget();
    QWidget* focus = window->focusWidget();
    if (!focus || !focus->isVisible() || !focus->isEnabled()) {
        focus = window;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (window->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                focus = w;
                break;
            }
    }
    focus->setFocus(Qt::OtherFocusReason);
}

} // namespace ChildWindows
