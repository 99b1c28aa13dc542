/*
 * Turns loaded payments into two CSV texts and writes them to disk. compose walks each Payment
 * once: every payment becomes a row in the payments text, and each branch line of a period payment
 * becomes a row in the lines text. All fields are joined by separator(), which follows the
 * system's decimal separator. total gives the Total column, rounding each part to the cent before
 * summing. write takes the composed texts, writes every one to a temporary beside its target, and
 * renames none of them until all are written, so a write failure leaves every target untouched.
 */
#include "data/PaymentsExport.h"

#include "data/FileCopy.h"
#include "util/Csv.h"
#include "util/NumericText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace {

// Every amount is written with two decimals through the "0.00" pattern, whatever the amount's own
// precision.
QString amount(Money m)
{
    return m.format(QStringLiteral("0.00"));
}

// A null amount gives an empty field, so a missing value stays distinct from 0.00 in the file.
QString amount(const std::optional<Money>& m)
{
    return m ? amount(*m) : QString();
}

// The month is padded to two digits and the year to four, so mes 7 gives "07/" followed by the
// four-digit year.
QString periodOf(const PaymentRow& r)
{
    return QStringLiteral("%1/%2").arg(r.mes, 2, 10, QChar(u'0')).arg(r.anio, 4, 10, QChar(u'0'));
}

// orig_rect 0 is the original; any other n reads "Rectificativa Nº n", so 2 gives "Rectificativa
// Nº 2".
QString rectificationOf(const PaymentRow& r)
{
    return r.orig_rect == 0 ? QStringLiteral("Original") : QStringLiteral("Rectificativa Nº %1").arg(r.orig_rect);
}

// Rounds to the cent so that total sums figures at the precision the file shows.
Money cents(Money m)
{
    return m.roundedTo(2);
}

} // namespace

namespace PaymentsExport {

// A decimal comma would clash with a comma separator, so it gets ";"; any other decimal mark gets
// ",".
QChar separator()
{
    return Global::SeparadorDecimal() == u',' ? u';' : u',';
}

// Each part is taken to the cent before adding, and a null pagadocoef or importeacta counts as
// zero. Period example: pagado05 100, acta 50, credit 5, surcharge 2.50 and pagado2 40 give
// 197.50. The same figures on an acts row, with otros 20, give 50 + 20 - 5 + 2.50 = 67.50.
Money total(const PaymentRow& r)
{
    const Money surcharge = cents(Money::fromDoubleOrZero(r.pagadocoef.value_or(0)));
    const Money acta = cents(r.importeacta.value_or(Money()));
    if (r.extraord)
        return acta + cents(r.otros_importeapagar.value_or(Money())) - cents(r.otros_importeapagar_credito) + surcharge;
    return cents(r.importepagado05) + acta + cents(r.otros_importeapagar_credito) + surcharge + cents(r.importepagado2);
}

Texts compose(const QList<Payment>& payments)
{
    const QChar sep = separator();
    Texts out;
    // Both headers are written even when no payment is given, so an empty export still has its
    // column names; both kinds of payment row below must fill these 22 fields in this order.
    out.payments = Csv::line({QStringLiteral("Número"), QStringLiteral("Tipo"), QStringLiteral("Período"),
                              QStringLiteral("Rectificación"), QStringLiteral("Empleados"),
                              QStringLiteral("Remuneraciones"), QStringLiteral("Aporte 0,5% calculado"),
                              QStringLiteral("Aporte 0,5% pagado"), QStringLiteral("Aporte 2% calculado"),
                              QStringLiteral("Aporte 2% pagado"), QStringLiteral("Cuota sindical informada"),
                              QStringLiteral("Cuota sindical pagada"), QStringLiteral("Acta Nº"),
                              QStringLiteral("Cuota Nº"), QStringLiteral("Importe acta"),
                              QStringLiteral("Otros conceptos"), QStringLiteral("Importe otros conceptos"),
                              QStringLiteral("Créditos"), QStringLiteral("Importe créditos"),
                              QStringLiteral("Coeficiente"), QStringLiteral("Recargo"), QStringLiteral("Total")},
                             sep);
    // The lines header has 13 fields, matching each branch row written below.
    out.lines = Csv::line({QStringLiteral("Número"), QStringLiteral("Período"), QStringLiteral("Rectificación"),
                           QStringLiteral("Código"), QStringLiteral("Domicilio"), QStringLiteral("Localidad"),
                           QStringLiteral("Empleados"), QStringLiteral("Remuneraciones"),
                           QStringLiteral("Cuota sindical"), QStringLiteral("Aporte 0,5% calculado"),
                           QStringLiteral("Aporte 0,5% pagado"), QStringLiteral("Aporte 2% calculado"),
                           QStringLiteral("Aporte 2% pagado")},
                          sep);
    for (const Payment& p : payments) {
        const PaymentRow& r = p.row;
        // Rows with a null coef or pagadocoef leave Coeficiente or Recargo empty instead of
        // writing 0.
        const QString coef = r.coef ? formatNumber(*r.coef, QStringLiteral("0.0000")) : QString();
        const QString surcharge = r.pagadocoef ? amount(Money::fromDoubleOrZero(*r.pagadocoef)) : QString();
        if (r.extraord) {
            // Acts rows leave the period, rectification, employees, contribution and union-dues
            // columns empty (fields 2 to 11) and fill the acts, other-concepts and credits
            // columns.
            out.payments += Csv::line({QString::number(r.numerador), QStringLiteral("Actas"), QString(), QString(),
                                       QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                       QString(), Csv::text(r.acta_nro), Csv::text(r.acta_cuota), amount(r.importeacta),
                                       Csv::text(r.otros_conceptos), amount(r.otros_importeapagar),
                                       Csv::text(r.otros_conceptos_credito),
                                       amount(r.otros_importeapagar_credito), coef, surcharge, amount(total(r))},
                                      sep);
            continue;
        }
        // Period rows put otros_importeapagar and otros_importeapagar_credito under the informed
        // and paid union dues, and leave the other-concepts and credits columns empty.
        out.payments += Csv::line({QString::number(r.numerador), QStringLiteral("Período"), periodOf(r),
                                   rectificationOf(r), QString::number(r.totalempleados), amount(r.total_remuneracion),
                                   amount(r.importeapagar05), amount(r.importepagado05), amount(r.importeapagar2),
                                   amount(r.importepagado2), amount(r.otros_importeapagar),
                                   amount(r.otros_importeapagar_credito), Csv::text(r.acta_nro), Csv::text(r.acta_cuota),
                                   amount(r.importeacta), QString(), QString(), QString(), QString(), coef, surcharge,
                                   amount(total(r))},
                                  sep);
        // Payments saved in the earlier layout kept the calculated 0.5 % where
        // the union dues go now.
        const bool cuotaLayout = r.sac_remuneracion == 1;
        // Only period payments reach this loop, so acts payments never add branch rows; hasLines
        // turns true with the first branch line written.
        for (const PaymentLine& l : p.lines) {
            out.hasLines = true;
            // The branch code is trimmed. With sac_remuneracion 1, importeapagar05 goes under
            // Cuota sindical and the calculated 0.5 % stays empty; otherwise it is the other way
            // round.
            out.lines += Csv::line({QString::number(r.numerador), periodOf(r), rectificationOf(r), Csv::text(l.suc.trimmed()),
                                    Csv::text(l.domicilio), Csv::text(l.localidad), QString::number(l.totalempleados),
                                    amount(l.totalremuneraciones), cuotaLayout ? amount(l.importeapagar05) : QString(),
                                    cuotaLayout ? QString() : amount(l.importeapagar05), amount(l.importepagado05),
                                    amount(l.importeapagar2), amount(l.importepagado2)},
                                   sep);
        }
    }
    return out;
}

// A name without a suffix still gets csv, so "Pagos" gives "Pagos - Sucursales.csv";
// completeBaseName keeps inner dots, so "a.b.csv" gives "a.b - Sucursales.csv".
QString linesFileFor(const QString& paymentsFile)
{
    const QFileInfo info(paymentsFile);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(" - Sucursales.") + suffix;
}

std::error_code write(const QList<QPair<QString, QString>>& files, QString* failedFile)
{
    // Paths of the temporaries created so far; temporaries[i] belongs to files[i] because the
    // first loop returns at its first failure.
    QStringList temporaries;
    const auto dropTemporaries = [&] {
        for (const QString& t : temporaries)
            ::unlink(QFile::encodeName(t).constData());
    };
    for (const auto& [target, text] : files) {
        const QString temporary = FileCopy::temporaryFor(target);
        // A leftover of an interrupted export is ours to replace.
        ::unlink(QFile::encodeName(temporary).constData());
        std::error_code error = FileCopy::createEmpty(temporary, FileCopy::permissionsReplacing(target));
        if (!error) {
            // Only a temporary that createEmpty made is recorded for removal.
            temporaries << temporary;
            QFile out(temporary);
            const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
            // errno is cleared so that a failure which leaves it unset is reported as EIO rather
            // than as a stale value.
            errno = 0;
            // ExistingOnly opens just the file that createEmpty made, keeping the permissions it
            // was given.
            if (!out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) || out.write(bytes) != bytes.size() ||
                !out.flush()) {
                error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
            }
            // Closing can still fail to write buffered data; that failure shows in out.error() and
            // becomes EIO.
            out.close();
            if (!error && out.error() != QFileDevice::NoError)
                error = std::error_code(EIO, std::generic_category());
        }
        // At the first failure every temporary made so far is removed, and no target has been
        // touched yet.
        if (error) {
            dropTemporaries();
            if (failedFile)
                *failedFile = target;
            return error;
        }
    }
    // Renames start only once every text is on disk. A failed rename removes the temporaries, but
    // targets renamed before it stay replaced.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (std::error_code error = FileCopy::replaceWith(temporaries[i], files[i].first)) {
            dropTemporaries();
            if (failedFile)
                *failedFile = files[i].first;
            return error;
        }
    }
    // An empty error code means every target now holds its new text.
    return {};
}

} // namespace PaymentsExport
