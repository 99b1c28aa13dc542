/*
 * Runs a print callback, turns the print and database errors it throws into an outcome, ends the
 * interrupted document and tells the user. It also reads the slips' amount texts, failing with
 * error 13 when one is not an amount.
 */
#include "print/PrintError.h"

#include "base/UserDialogs.h"
#include "data/Database.h"
#include "print/PageWriter.h"
#include "util/Money.h"

void showPrintError(bool periodWindow, int number, const QString& description)
{
    // Only the period window's message keeps a space before the line break.
    const QString first = periodWindow ? QStringLiteral("Se ha producido un error en la impresión. ")
                                       : QStringLiteral("Se ha producido un error en la impresión.");
    dialogs().error(QStringLiteral("ERROR DE IMPRESION"),
                    first + QStringLiteral("\r\nNº: %1\r\nDescripción: %2").arg(number).arg(description));
}

Money printedAmount(const QString& text)
{
    const auto amount = Money::fromText(text);
    if (!amount)
        throw PrintError(13, QStringLiteral("No coinciden los tipos (\"%1\" no es un importe).").arg(text));
    return *amount;
}

// printOutcome has already reported a failure, so only a cancellation is announced here.
bool printOrReport(PageWriter& page, bool periodWindow, const std::function<void()>& print)
{
    switch (printOutcome(page, periodWindow, print)) {
    case PrintOutcome::Printed:
        return true;
    case PrintOutcome::Cancelled:
        dialogs().info(QStringLiteral("INFORMACIÓN"), QString::fromUtf8(PrintCancelledText));
        return false;
    case PrintOutcome::Failed:
        break;
    }
    return false;
}

// Any exception other than these three passes through without the document being ended. The number
// and description are copied out so that the document is ended and the dialog shown after the
// catch.
PrintOutcome printOutcome(PageWriter& page, bool periodWindow, const std::function<void()>& print)
{
    int number = 0;
    QString description;
    try {
        print();
        return PrintOutcome::Printed;
    } catch (const PrintCancelled&) {
        page.endAfterError();
        return PrintOutcome::Cancelled;
    } catch (const PrintError& e) {
        number = e.number();
        description = e.description();
    } catch (const DbError& e) {
        number = e.number();
        description = e.description();
    }
    page.endAfterError();
    showPrintError(periodWindow, number, description);
    return PrintOutcome::Failed;
}

QString cancelledMessage(bool saveVisible, bool saved)
{
    const QString text = QString::fromUtf8(PrintCancelledText);
    if (!saveVisible)
        return text;
    return text + (saved ? QStringLiteral("\rLa liquidación quedó grabada.") : QStringLiteral("\rLa liquidación no quedó grabada."));
}
