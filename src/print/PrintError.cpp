#include "print/PrintError.h"

#include "app/UserDialogs.h"

void mostrarErrorImpresion(bool periodWindow, int number, const QString& description)
{
    const QString first = periodWindow ? QStringLiteral("Se ha producido un error en la impresión. ")
                                       : QStringLiteral("Se ha producido un error en la impresión.");
    dialogs().error(QStringLiteral("ERROR DE IMPRESION"),
                    first + QStringLiteral("\r\nNº: %1\r\nDescripción: %2").arg(number).arg(description));
}
