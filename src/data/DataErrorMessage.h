#pragma once
class DbError;

// The general message for a statement the engine refused: "ERROR DE DATOS"
// with the failure's number and text.
void showDataError(const DbError& error);

// "Número no válido." (warning icon, title "ERROR"): an amount beyond the
// money range, typed into a field or met in a computation.
void showInvalidNumber();
