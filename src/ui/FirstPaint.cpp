#include "ui/FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches every paint event until one reaches a widget of the window: the
// paint pass has then begun, and a zero timer runs after its end (the whole
// frame drawn and flushed).
class FirstPaintHook : public QObject {
public:
    FirstPaintHook(QWidget* window, QObject* context, std::function<void()> work)
        : QObject(context), window_(window), work_(std::move(work))
    {
        qApp->installEventFilter(this);
        // A window that has painted already paints once more.
        window->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            painted_ = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (window_)
                    work_();
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool painted_ = false;
};

} // namespace

void runAfterFirstPaint(QWidget* window, QObject* context, std::function<void()> work)
{
    new FirstPaintHook(window, context, std::move(work));
}
