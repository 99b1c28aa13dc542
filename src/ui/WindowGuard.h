#pragma once
#include "data/DataErrorMessage.h"
#include "data/Database.h"
#include "util/Money.h"

#include <utility>

// Window handlers that touch the database run through here: a statement the
// engine refuses, or an amount beyond the money range, is reported and the
// window goes on, instead of the error ending the run.

// Runs the handler; a DbError is given to report, a money overflow shows
// "Número no válido.". True when the handler ran to its end.
template <class Handler, class Report>
bool guarded(Handler&& handler, Report&& report)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const DbError& e) {
        std::forward<Report>(report)(e);
        return false;
    } catch (const MoneyOverflow&) {
        showInvalidNumber();
        return false;
    }
}

// The same with the data-error message.
template <class Handler>
bool guarded(Handler&& handler)
{
    return guarded(std::forward<Handler>(handler), showDataError);
}

// A guarded handler to connect as a slot.
template <class Handler>
auto guard(Handler handler)
{
    return [handler = std::move(handler)]() mutable { guarded(handler); };
}
