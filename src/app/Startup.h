#pragma once
#include <QObject>
#include <QStringList>
#include <memory>

class frmPadre;

// The program's start: prepares the run, opens and upgrades the database
// and shows the main window. Returns no window when the run has ended (a
// database that cannot be opened). Setting the federation address and the
// printer check follow from the event loop once the window has painted; the
// check ends the run when no printer is installed.
class Startup {
public:
    Startup() = default;
    // Waits for the helper thread's preparations, which use the application
    // object that outlives this one.
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    std::unique_ptr<frmPadre> run();

    // The steps taken, in order, for tests and benchmarks.
    const QStringList& steps() const { return steps_; }

private:
    QStringList steps_;
    QObject afterFirstPaint_; // the steps left for after the first paint end with it
};
