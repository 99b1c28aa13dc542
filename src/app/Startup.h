#pragma once
#include <QStringList>
#include <memory>

class frmPadre;

// The program's start: prepares the run, opens and upgrades the database
// and shows the main window. Returns no window when the run has ended
// (database that cannot be opened, no printer installed).
class Startup {
public:
    std::unique_ptr<frmPadre> run();

    // The steps taken, in order, for tests and benchmarks.
    const QStringList& steps() const { return steps_; }

private:
    QStringList steps_;
};
