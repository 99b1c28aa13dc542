#pragma once
class DbError;

// The general message for a statement the engine refused: "ERROR DE DATOS"
// with the failure's number and text.
void showDataError(const DbError& error);
