#pragma once
#include <QApplication>

// The application object of the program and of the tests. A database or
// print error, or an amount beyond the money range, that escaped every
// window handler ends in its message here, never in the end of the run.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
