#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

// What the user waits for: the main window's first painted frame. At the
// first paint event of any widget of that window the paint pass has only
// begun; a zero timer posted then runs once the whole pass (children drawn,
// backing store flushed) is over. There: one line "mostrada <peak resident
// kB>". With `finished`, a second line "completa" once it holds (the work
// left for after the first paint); then the end of the process.
class ShownReport : public QObject {
public:
    ShownReport(QWidget* window, std::function<bool()> finished) : window_(window), finished_(std::move(finished))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { shown(); });
        }
        return false;
    }

private:
    void shown()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("mostrada %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        waitForFinished();
    }

    void waitForFinished()
    {
        if (finished_ && !finished_()) {
            QTimer::singleShot(0, this, [this] { waitForFinished(); });
            return;
        }
        if (finished_) {
            std::printf("completa\n");
            std::fflush(stdout);
        }
        QCoreApplication::exit(0);
    }

    QWidget* window_;
    std::function<bool()> finished_;
};

inline void reportWhenPainted(QWidget* window, std::function<bool()> finished = {})
{
    new ShownReport(window, std::move(finished));
}
