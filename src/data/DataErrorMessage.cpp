/*
 * Shows the program's two data messages through dialogs(); the error message puts the engine's
 * number and text on separate lines with \r breaks.
 */
#include "data/DataErrorMessage.h"

#include "base/UserDialogs.h"
#include "data/Database.h"

void showDataError(const DbError& error)
{
    dialogs().error(QStringLiteral("ERROR DE DATOS"),
                    QStringLiteral("Se ha producido un error de datos.\rError Nº: %1\rTexto del mensaje de error: %2")
                        .arg(error.number())
                        .arg(error.description()));
}

void showInvalidNumber()
{
    dialogs().warning(QStringLiteral("ERROR"), QStringLiteral("Número no válido."));
}
