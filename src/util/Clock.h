#pragma once
#include <QDate>

// "Today" for every rule that depends on the date; tests can fix it.
namespace Clock {

QDate today();
void setToday(const QDate& date); // invalid date: back to the system clock

} // namespace Clock
