#include "ui/FontWarmUp.h"

#include "base/HelperThread.h"

#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <future>

namespace {

std::future<void>& configuration()
{
    static std::future<void> pending;
    return pending;
}

std::future<void>& database()
{
    static std::future<void> pending;
    return pending;
}

} // namespace

namespace FontWarmUp {

void start()
{
    if (!configuration().valid())
        // The library's own loading is safe against a second caller: Qt's
        // font database then finds it done, or loads it once more.
        configuration() = HelperThread::post([] { FcInit(); });
}

void fillDatabase()
{
    if (!database().valid())
        // Qt's font database is safe to use from any thread; the first call
        // fills it from the font configuration.
        database() = HelperThread::post([] { QFontDatabase::families(); });
}

void wait()
{
    for (std::future<void>* pending : {&configuration(), &database()})
        if (pending->valid())
            pending->get();
}

} // namespace FontWarmUp
