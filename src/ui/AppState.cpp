/*
 * Storage for the run's shared globals, starting empty, zero or false.
 */
#include "ui/AppState.h"

namespace Global {

bool BaseAusente = false;
int EmpresaActual = 0;
QString NombreEmpresaActual;
QString ArchivoAyuda;

} // namespace Global
