/*
 * Catches a database error, print error or money overflow thrown by any event handler and shows
 * its message instead of ending the run.
 */
#include "app/GuardedApplication.h"

#include "data/DataErrorMessage.h"
#include "data/Database.h"
#include "print/PrintError.h"
#include "util/Money.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        showDataError(e);
    } catch (const PrintError& e) {
        showPrintError(false, e.number(), e.description());
    } catch (const MoneyOverflow&) {
        showInvalidNumber();
    }
    // Reached only after a caught error, so the event reports as unhandled.
    return false;
}
