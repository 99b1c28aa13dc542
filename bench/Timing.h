#pragma once
// Timing helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double timeUs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1000.0;
}

// Medians of the work and of its floor, run in turns so that a busy machine
// weighs on both alike.
inline std::pair<double, double> beside(int runs, const std::function<void()>& work,
                                        const std::function<void()>& floor)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeUs(work));
        b.push_back(timeUs(floor));
    }
    return {median(a), median(b)};
}
