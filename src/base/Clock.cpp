/*
 * Returns the system date and time unless a test fixed them. For today(), a fixed moment outranks
 * a fixed date, and now() ignores a fixed date that has no fixed moment.
 */
#include "base/Clock.h"

namespace {
QDate& fixedDate()
{
    static QDate date;
    return date;
}
} // namespace

namespace Clock {

static QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}

QDate today()
{
    if (fixedMoment().isValid())
        return fixedMoment().date();
    return fixedDate().isValid() ? fixedDate() : QDate::currentDate();
}

QDateTime now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

void setNow(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void setToday(const QDate& date)
{
    fixedDate() = date;
}

} // namespace Clock
