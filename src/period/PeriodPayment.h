#pragma once
#include "data/Payments.h"

#include <QList>
#include <QString>
#include <optional>

// What the save of a period payment writes, built from the window's figures
// as they read on the screen (plain data in, rows out), and the save itself.
namespace PeriodPayment {

// The window's fields and labels, texts as shown.
struct Figures {
    int company = 0;       // the company the window was opened for
    int idLiquid = 0;      // 0: insert; otherwise the payment to overwrite
    int rectificativa = 0; // position of the selected rectification entry
    bool usaSucurs = false;
    double porcentaje = 0, porcentaje2 = 0; // the rates read at load, as percents
    QString mes, anio, empleados, remuneracion;
    QString calculado05, aPagar05;       // lblAporteCalculado05, txtAPagar05
    QString calculado2, aPagar2;         // lblAporteCalculado2, txtAPagar2
    QString cuotaInformada, cuotaAPagar; // lblCalculadoCuotaSindical, txtAPagarCuotaSindical
    QString actaNro, actaCuota, actaImporte;
    QString coef, pagadoRecargo;
};

// One branch row of the grid: the branch's id and the texts of its columns
// 2 to 7.
struct BranchCells {
    int idSuc = 0;
    QString empleados, remuneracion, cuotaSindical, aPagar05, calculado2, aPagar2;
};

// The payment row and, with branches, its lines. Nothing when a text that
// is written as a number does not form one (a lone separator, an empty
// field): the save is refused before any statement runs.
std::optional<Payment> rows(const Figures& figures, const QList<BranchCells>& branches);

// Writes the rows in one transaction: inserted with the company's next
// serial number when figures.idLiquid is 0, otherwise overwriting that
// payment (and, with branches, replacing its lines). Returns the payment's
// id. Throws DbError; nothing is written then.
int save(const Figures& figures, const Payment& payment);

} // namespace PeriodPayment
