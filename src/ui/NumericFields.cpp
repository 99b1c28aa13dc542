/*
 * Rewrites a line edit's text in place: one routine fills an empty field with a default, the other
 * cleans its decimal text with the system separator.
 */
#include "ui/NumericFields.h"

#include "util/NumericText.h"

#include <QLineEdit>

namespace Global {

void ValorSiVacio(QLineEdit* field, const QString& defaultText)
{
    if (field->text().isEmpty())
        field->setText(defaultText);
}

bool LimpiarDecimal(QLineEdit* field)
{
    const QString text = field->text();
    const int caret = field->cursorPosition();
    const QString clean = LimpiarDecimalTexto(text, SeparadorDecimal());
    if (clean == text)
        return false;
    field->setText(clean);
    // The caret moves one place left, but never below 0: caret 5 becomes 4, and caret 0 stays 0.
    field->setCursorPosition(caret > 0 ? caret - 1 : 0);
    return true;
}

} // namespace Global
