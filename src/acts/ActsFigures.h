#pragma once
#include "data/Payments.h"
#include "util/Money.h"

#include <QString>
#include <optional>

// The texts of the acts payment window's fields, as they stand.
struct ActsFields {
    QString nroActa, nroCuota;            // txtNroActa, txtNroCuota
    QString aPagarActa;                   // txtApagarActa, the instalment
    QString coef;                         // txtCoef
    QString pagadoRecargo;                // txtPagadoRecargo, the surcharge
    QString otrosConceptos, otrosImporte; // the hidden amount owed to the federation
    QString creditoConceptos, creditoImporte; // the hidden amount in the company's favour
};

// The acts payment's arithmetic and its row, without a window. Every
// amount is money at four decimals; a result beyond the money range throws
// std::overflow_error (the window reports "Número no válido.").
namespace ActsFigures {

// A field's number in the system's format; nothing when the text is not a
// number. A well-formed number too large for money throws.
std::optional<Money> number(const QString& text);

// Exact sums and the product of two money values (rounded to four decimals,
// an exact half to even).
Money add(Money a, Money b);
Money subtract(Money a, Money b);
Money times(Money amount, Money coefficient);

// The coefficient's ceiling: above 100 it becomes 100.
Money cappedCoefficient(Money coefficient);
// A new instalment amount: amount × coefficient, to two decimals.
Money surchargeForAmount(Money amount, Money coefficient);
// A new coefficient: amount × coefficient − amount to two decimals, 0 for
// a coefficient of 0 (negative below 1).
Money proposedSurcharge(Money amount, Money coefficient);
// A typed surcharge stays when it does not exceed amount × coefficient ÷ 100;
// otherwise amount × coefficient − amount takes its place.
Money keptSurcharge(Money typed, Money amount, Money coefficient);

// Instalment + other amount − credit + surcharge; nothing when one of them
// is not a number.
std::optional<Money> total(const ActsFields& fields);
// What the slip deposits: surcharge + instalment.
std::optional<Money> deposit(const ActsFields& fields);

// The row an acts payment saves for the company; nothing when an amount or
// the coefficient is not a number (an empty text counts as 0). id is the
// row a save overwrites, 0 for a new one.
std::optional<PaymentRow> rowOf(const ActsFields& fields, int company, int id);
// The texts a saved payment loads into the fields: amounts with two
// decimals (0 when the column is empty), the coefficient with four, an
// empty coefficient or surcharge column as an empty text.
ActsFields fieldsOf(const PaymentRow& row);

} // namespace ActsFigures
