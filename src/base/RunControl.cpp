#include "base/RunControl.h"

#include <QGuiApplication>
#include <QWindow>

namespace {
bool ended = false;
}

namespace RunControl {

void endRun()
{
    ended = true;
    if (qApp) {
        // Close modal loops first so that every exec() returns; quit()
        // only acts once the main loop runs (main checks the flag before).
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->modality() != Qt::NonModal && w->isVisible())
                w->close();
        QCoreApplication::quit();
    }
}

bool endRequested()
{
    return ended;
}

void reset()
{
    ended = false;
}

} // namespace RunControl
