/*
 * Returns the date last set by setToday while it is valid, otherwise the system date.
 */
#include "util/Clock.h"

namespace {
QDate& fixedDate()
{
    static QDate date;
    return date;
}
} // namespace

namespace Clock {

QDate today()
{
    return fixedDate().isValid() ? fixedDate() : QDate::currentDate();
}

void setToday(const QDate& date)
{
    fixedDate() = date;
}

} // namespace Clock
