#pragma once
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

// Once the event loop has shown the window: one line with the peak
// resident memory in kB, then the end of the process.
inline void reportWhenShown()
{
    QTimer::singleShot(0, [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("mostrada %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
