#pragma once
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// The behaviours that the windows give their text fields, wired once here.
namespace Fields {

// Amount: whole text selected on entry; typed keys through
// FiltroTeclaDecimal ("," and "." type the system separator); on each
// change ValorSiVacio with "0.00" formatted, then LimpiarDecimal; on
// leaving, a text that is not a number becomes zero and the text is
// rewritten with two decimals. Pasted text goes through the same filter;
// text with other characters is refused with a message. An edit that would
// make the amount exceed the money range is refused with "Número no
// válido." and the field keeps its text.
void amount(QLineEdit* field);

// Keys through FiltroTeclaDecimal only (percentages, coefficients).
void decimalKeys(QLineEdit* field);

// Count or code: typed keys through FiltroTeclaEntero; pasted text that is
// not digits is refused with a message and the field keeps its text.
// (These fields have no context menu and take no drops.)
void count(QLineEdit* field);

// Typed letters become upper (lower) case.
void upperCase(QLineEdit* field);
void lowerCase(QLineEdit* field);

// Selects the whole text whenever the field takes the focus (by keyboard
// or by a click) and the condition holds.
void selectAllOnEntry(QLineEdit* field, std::function<bool()> condition = {});

// Read-only or editable. A read-only field takes no tab stop (a click
// still reaches it, to select and copy its text).
void readOnly(QLineEdit* field, bool on);

// The CUIT mask "##-########-#" with "_" in the unfilled places.
void cuit(QLineEdit* field);
// The CUIT as typed, dashes and "_" included (the mask's display text).
QString cuitText(const QLineEdit* field);

// Whether the focus that left a field went on to next, another control of
// window, and not to its cancel button: only then does leaving check it.
bool movedWithin(const QWidget* window, const QWidget* next, const QWidget* cancel);

} // namespace Fields
