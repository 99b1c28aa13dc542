#include "data/DataErrorMessage.h"

#include "app/UserDialogs.h"
#include "data/Database.h"
#include "util/Fields.h"
#include "util/Money.h"

void mostrarErrorDeDatos(const DbError& error)
{
    dialogs().error(QStringLiteral("ERROR DE DATOS"),
                    QStringLiteral("Se ha producido un error de datos.\rError Nº: %1\rTexto del mensaje de error: %2")
                        .arg(error.number())
                        .arg(error.description()));
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const DbError& e) {
        mostrarErrorDeDatos(e);
    } catch (const MoneyOverflow&) {
        Fields::showInvalidNumber();
    }
}
