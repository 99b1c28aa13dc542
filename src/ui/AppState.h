#pragma once
#include <QString>

// Shared state of the run.
namespace Global {

extern bool BaseAusente;            // the database file was missing at start-up
extern int EmpresaActual;           // empresas.id of the current company
extern QString NombreEmpresaActual; // its display text
extern QString ArchivoAyuda;        // the help pages' entry file

} // namespace Global
