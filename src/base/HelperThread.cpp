/*
 * Runs posted work on one background thread, started on first use, in posting order. run() queues
 * work under the mutex and starts the thread if none is running. loop() takes one item at a time
 * and runs it with the lock released, setting busy_ meanwhile, so drain() waits for the running
 * item as well as the queue. One condition variable announces every change to the loop, drain and
 * the destructor.
 */
#include "base/HelperThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class Worker {
public:
    ~Worker()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void run(std::function<void()> work)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            if (!thread_.joinable())
                thread_ = std::thread([this] { loop(); });
        }
        changed_.notify_all();
    }

    void drain()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void loop()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so the thread finishes all
            // queued work before it returns.
            if (queue_.empty())
                return; // stopping, and nothing left to run
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // Unlocking during the work lets new posts and waiting callers take the mutex
            // meanwhile.
            lock.unlock();
            work(); // a packaged task: its exception goes to its future
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// Destroyed at exit: whatever is still queued runs, then the thread ends.
Worker& worker()
{
    static Worker instance;
    return instance;
}

} // namespace

namespace HelperThread {

void detail::enqueue(std::function<void()> work)
{
    worker().run(std::move(work));
}

void drain()
{
    worker().drain();
}

} // namespace HelperThread
