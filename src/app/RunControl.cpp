#include "app/RunControl.h"

#include <QApplication>
#include <QWidget>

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
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isModal() && w->isVisible())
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
