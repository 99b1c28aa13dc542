#pragma once
#include "util/Money.h"

#include <QList>
#include <QString>
#include <optional>

// One row of liquidaciones, a period payment (extraord no) or an acts
// payment (extraord yes). Null amounts read as 0 and null texts as empty,
// except where the readers tell a null apart (optional members).
struct PaymentRow {
    int id = 0;
    int idmatriz = 0;
    int mes = 0, anio = 0;
    int totalempleados = 0;
    double porcentaje = 0, porcentaje2 = 0;
    Money importeapagar05, importepagado05;
    QString acta_nro, acta_cuota;
    std::optional<Money> importeacta;
    QString otros_conceptos;
    std::optional<Money> otros_importeapagar;
    Money total_remuneracion, importeapagar2, importepagado2;
    int orig_rect = 0;
    QString otros_conceptos_credito;
    Money otros_importeapagar_credito;
    int numerador = 0;
    int sac_remuneracion = 0; // 1: the branch lines hold the union dues in importeapagar05
    bool extraord = false;
    std::optional<double> coef, pagadocoef; // null in rows saved before the upgrade
};

// One branch line of a period payment: liquidaciones_suc, read through
// liquidsuctot with the branch's code, address and locality.
struct PaymentLine {
    int idsuc = 0;
    QString suc, domicilio, localidad; // read only; not written
    int totalempleados = 0;
    Money totalremuneraciones, importeapagar05, importepagado05, importeapagar2, importepagado2;
};

struct Payment {
    PaymentRow row;
    QList<PaymentLine> lines;
};

// A saved period payment of one period: its id and its position among the
// period's payments (0 the original, n the n-th rectifying payment).
struct PeriodEntry {
    int id = 0;
    int orig_rect = 0;
};

// An entry of the saved-payment lists.
struct PaymentEntry {
    int id = 0;
    int mes = 0, anio = 0;
    int rectificativa = 0;
    bool extraord = false;
    int numerador = 0;
};

// The statements on liquidaciones and liquidaciones_suc. Every function
// throws DbError; the writing ones run in one transaction and leave
// everything as it was when they fail.
namespace Payments {

int countFor(int company);
// Every payment of the company: period payments first, then acts payments,
// each by year, month, rectification and serial number.
QList<PaymentEntry> listAll(int company);
// The payments that may be deleted: the last one of each period, by year
// and month (rectificativa the period's highest), then the acts payments.
QList<PaymentEntry> listDeletable(int company);
// Whether the payment is an acts payment.
bool isActs(int id);

// The company's period payments of one month, in the order they were saved.
QList<PeriodEntry> periodEntries(int company, int mes, int anio);
// The one payment, as an entry of its period; nothing when there is no row.
std::optional<PeriodEntry> periodEntry(int id);
// The number of branch lines saved with the payment.
int lineCount(int id);

// "select * from liquidaciones where id = ?"; nothing when there is no row.
std::optional<PaymentRow> row(int id);
// The payment's branch lines, in the order they were saved.
QList<PaymentLine> lines(int id);
// The row and its branch lines.
std::optional<Payment> load(int id);

// The company's next serial number: one above its highest numerador of
// either kind, 1 for its first payment.
int nextNumerador(int company);
// Inserts the payment with the company's next serial number (a period
// payment marked sac_remuneracion 1, an acts payment extraord -1) and, given
// lines, its branch lines. Returns the new id; row.id and row.numerador take
// the new values.
int insert(PaymentRow& row, const std::optional<QList<PaymentLine>>& lines = std::nullopt);
// Overwrites the figures of row.id (idmatriz, mes, anio, orig_rect,
// numerador, sac_remuneracion and extraord stay); given lines, they replace
// the saved branch lines. A row that no longer exists fails (DbError) and
// nothing is written.
void overwrite(const PaymentRow& row, const std::optional<QList<PaymentLine>>& lines = std::nullopt);
// Deletes the payment and its branch lines.
void remove(int id);

} // namespace Payments
