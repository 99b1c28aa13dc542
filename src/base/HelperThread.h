#pragma once
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

// One helper thread for the start-up's read-only preparations (reading the
// font configuration, filling Qt's font database, decoding the cover) while
// the UI thread goes on. The work runs in the order posted, one piece at a time: on
// a machine with two cores a second helper would take the UI thread's core.
// Each piece's result is fetched through its future; nothing posted may
// change what the program shows or stores.
namespace HelperThread {

namespace detail {
void enqueue(std::function<void()> work);
}

template <class Work>
auto post(Work work) -> std::future<std::invoke_result_t<Work>>
{
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto result = task->get_future();
    detail::enqueue([task] { (*task)(); });
    return result;
}

// Waits until everything posted so far has run: before the application
// object whose services the work may use goes away.
void drain();

} // namespace HelperThread
