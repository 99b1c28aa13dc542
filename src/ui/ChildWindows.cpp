#include "ui/ChildWindows.h"

#include "base/Twips.h"

#include <QEvent>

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
    return sub;
}

} // namespace ChildWindows
