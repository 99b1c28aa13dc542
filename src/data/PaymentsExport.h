#pragma once
#include "data/Payments.h"

#include <QList>
#include <QPair>
#include <QString>
#include <system_error>

// The saved payments of a company as spreadsheet files: one line per
// payment, and one line per branch line in a second file. Numbers in the
// system's form; ";" between fields with a decimal comma, "," with a point.
namespace PaymentsExport {

struct Texts {
    QString payments;
    QString lines;         // the header alone when no payment has branch lines
    bool hasLines = false;
};

// The field separator that goes with the system's decimal separator.
QChar separator();

// The files' texts for the payments, in the order given.
Texts compose(const QList<Payment>& payments);

// The amount the payment deposits: for a period payment the sum the saved
// payments list shows, for an acts payment instalment + others - credits +
// surcharge; each amount taken to the cent.
Money total(const PaymentRow& row);

// The branch lines' file beside the payments' file: "Pagos.csv" gives
// "Pagos - Sucursales.csv".
QString linesFileFor(const QString& paymentsFile);

// Writes each text as UTF-8 with a byte-order mark (so spreadsheets read the
// accents) into a temporary file beside its target, and renames them over
// the targets only when every one was written: on a failure no target has
// changed, unless a rename itself fails. Returns the error and the file it
// concerns.
std::error_code write(const QList<QPair<QString, QString>>& files, QString* failedFile);

} // namespace PaymentsExport
