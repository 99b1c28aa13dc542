/*
 * Implements the widget-side helpers. ModalWatch polls for the next modal dialog every 20 ms, on a
 * timer held in a State shared with the timer's lambda. It runs the action on that dialog from
 * inside the dialog's own event loop, and its destructor fails the test if a required dialog never
 * came. useTestQueue makes the CUPS queue named by TALVEN_TEST_PRINTER the current printer.
 */
#include "TestSupport.h"

#include "ui/Printers.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QPointer>
#include <QTimer>

namespace TestSupport {

struct ModalWatch::State {
    bool came = false;
    bool done = false;
    QTimer timer;
};

ModalWatch::ModalWatch(std::function<void(QWidget*)> action, int waitMs, bool required)
    : state_(std::make_shared<State>()), required_(required)
{
    // Ticks left: waitMs 5000 gives 250 ticks of 20 ms, and any wait under 40 ms still gets one
    // tick.
    auto remaining = std::make_shared<int>(qMax(1, waitMs / 20));
    // The lambda holds only a weak reference, so a tick after the state is gone does nothing.
    std::weak_ptr<State> weak = state_;
    QObject::connect(&state_->timer, &QTimer::timeout, [weak, remaining, action] {
        auto state = weak.lock();
        if (!state)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // The timer stops before the action runs, so ticks during the dialog's event loop
            // cannot run the action a second time.
            state->timer.stop();
            state->came = true;
            QPointer<QWidget> guard(modal);
            action(modal);
            // A failed check returned early from the action: close what it left open.
            if (guard && guard->isVisible() && QTest::currentTestFailed())
                guard->close();
            state->done = true;
        } else if (--*remaining <= 0) {
            state->timer.stop();
            state->done = true;
        }
    });
    state_->timer.start(20);
}

ModalWatch::~ModalWatch()
{
    state_->timer.stop();
    // Nothing is added when the test has already failed, so only the first failure is reported.
    if (required_ && !state_->came && !QTest::currentTestFailed())
        QTest::qFail("the expected dialog did not come", __FILE__, __LINE__);
}

bool ModalWatch::came() const
{
    return state_->came;
}

std::unique_ptr<ModalWatch> onNextModal(std::function<void(QWidget*)> action, int waitMs, bool required)
{
    return std::make_unique<ModalWatch>(std::move(action), waitMs, required);
}

QString useTestQueue()
{
    const QString queue = qEnvironmentVariable("TALVEN_TEST_PRINTER");
    // An unset variable or an unknown queue gives a null info; the current printer is then left as
    // it was.
    const QPrinterInfo info = queue.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(queue);
    if (info.isNull())
        return {};
    Printers::setCurrent({queue, info.makeAndModel()});
    return queue;
}

} // namespace TestSupport
