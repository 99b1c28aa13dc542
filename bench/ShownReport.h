#pragma once
#include "ui/FirstPaint.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

// What the user waits for: the main window's first painted frame, taken at
// the same moment the program starts its after-paint work. There: one line
// "mostrada <peak resident kB>". With `finished`, a second line "completa"
// once it holds (the work left for after the first paint); then the end of
// the process.
class ShownReport : public QObject {
public:
    ShownReport(QWidget* window, std::function<bool()> finished) : finished_(std::move(finished))
    {
        runAfterFirstPaint(window, this, [this] { shown(); });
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

    std::function<bool()> finished_;
};

inline void reportWhenPainted(QWidget* window, std::function<bool()> finished = {})
{
    new ShownReport(window, std::move(finished));
}
