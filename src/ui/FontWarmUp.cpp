#include "ui/FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <future>

namespace {

// Destroyed at exit: a run that ends before waiting still lets the thread end.
std::future<void>& reading()
{
    static std::future<void> pending;
    return pending;
}

} // namespace

namespace FontWarmUp {

void start()
{
    if (!reading().valid())
        // The library's own loading is safe against a second caller: Qt's
        // font database then finds it done, or loads it once more.
        reading() = std::async(std::launch::async, [] { FcInit(); });
}

void wait()
{
    if (reading().valid())
        reading().get();
}

} // namespace FontWarmUp
