#pragma once
#include <QString>

// The sixty digits of the payment barcode: ten fixed-width fields and a
// GS1 modulo-10 check digit. Each numeric field is the decimal integer its
// text holds (blanks and leading zeros aside), padded to the field's width.
// Composition throws PrintError when a field holds anything else.
namespace PaymentBarcode {

// The period slip's fields, as the window holds them.
struct PeriodFields {
    QString cuit;            // empresas.cuit, "00-00000000-0"
    QString montoTotal;      // amount to deposit, "0.00" text
    QString mes;             // month box
    QString anio;            // year box
    QString empleados;       // employees box
    QString aPagar05;        // txtAPagar05
    QString aPagar2;         // txtAPagar2
    QString cuotaSindical;   // TotPagadoCuotaSindical formatted "0.00"
};

// The acts slip's fields.
struct ActsFields {
    QString cuit;
    QString montoTotal;      // txtPagadoRecargo + txtApagarActa, "0.00"
    QString aPagarActa;      // txtApagarActa
    QString pagadoRecargo;   // txtPagadoRecargo
    QString* nroActa;        // txtNroActa: "0" is written into an empty one
};

// Digits padded on the left with zeros to width; a wider value stays whole.
QString field(const QString& digits, int width);
// An amount text as its whole number of hundredths (rounded as "0.00"
// shows it).
QString hundredths(const QString& amountText);
// The eleven digits of a CUIT stored as "00-00000000-0".
QString cuitDigits(const QString& cuit);
// The check digit of the digits (weights 3, 1 from the right).
int checkDigit(const QString& digits);

QString periodData(const PeriodFields& f);
QString actsData(const ActsFields& f);

} // namespace PaymentBarcode
