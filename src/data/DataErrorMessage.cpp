#include "data/DataErrorMessage.h"

#include "base/UserDialogs.h"
#include "data/Database.h"
#include "util/Money.h"

void mostrarErrorDeDatos(const DbError& error)
{
    dialogs().error(QStringLiteral("ERROR DE DATOS"),
                    QStringLiteral("Se ha producido un error de datos.\rError Nº: %1\rTexto del mensaje de error: %2")
                        .arg(error.number())
                        .arg(error.description()));
}

void mostrarNumeroNoValido()
{
    dialogs().warning(QStringLiteral("ERROR"), QStringLiteral("Número no válido."));
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const DbError& e) {
        mostrarErrorDeDatos(e);
    } catch (const MoneyOverflow&) {
        mostrarNumeroNoValido();
    }
}
