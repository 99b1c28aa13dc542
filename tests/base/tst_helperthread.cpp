// The helper thread for start-up preparations: one piece at a time, in the
// order posted, off the caller's thread; a failure reaches its own future.
#include "TestSupport.h"

#include "base/HelperThread.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>

class TestHelperThread : public QObject {
    Q_OBJECT
private slots:
    void runsInOrderOffTheCaller();
    void failureReachesItsFuture();
    void drainWaitsForEverything();
};

void TestHelperThread::runsInOrderOffTheCaller()
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<std::future<int>> results;
    for (int i = 0; i < 20; ++i)
        results.push_back(HelperThread::post([i, &order, &threads] {
            // Later pieces would overtake a slow early one on a second thread.
            if (i == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            return i * i;
        }));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(results[i].get(), i * i);
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    QVERIFY(order == expected);
    QVERIFY(threads.front() != std::this_thread::get_id());
    QVERIFY(std::all_of(threads.begin(), threads.end(), [&](auto id) { return id == threads.front(); }));
}

void TestHelperThread::failureReachesItsFuture()
{
    auto failing = HelperThread::post([]() -> int { throw std::runtime_error("ilegible"); });
    auto after = HelperThread::post([] { return 7; });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.get());
    QCOMPARE(after.get(), 7); // the thread goes on after a failure
}

void TestHelperThread::drainWaitsForEverything()
{
    std::atomic<int> done{0};
    for (int i = 0; i < 5; ++i)
        // Results not kept: only the drain can tell when these have run.
        (void)HelperThread::post([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ++done;
        });
    HelperThread::drain();
    QCOMPARE(done.load(), 5);
}

TALVEN_TEST_MAIN(TestHelperThread)
#include "tst_helperthread.moc"
