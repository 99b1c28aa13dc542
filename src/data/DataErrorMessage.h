#pragma once
#include <functional>

class DbError;

// The general message for a statement the engine refused: "ERROR DE DATOS"
// with the failure's number and text.
void mostrarErrorDeDatos(const DbError& error);

// "Número no válido." (warning icon, title "ERROR"): an amount beyond the
// money range, typed into a field or met in a computation.
void mostrarNumeroNoValido();

// Runs a window handler: a statement the engine refused, or an amount beyond
// the money range, becomes its message and the run goes on.
void runGuarded(const std::function<void()>& handler);
