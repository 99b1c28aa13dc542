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
        // Close modal loops first so that every exec() returns.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isModal() && w->isVisible())
                w->close();
        QCoreApplication::exit(0);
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
