#pragma once
// Timing helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
