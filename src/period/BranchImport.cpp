#include "period/BranchImport.h"

#include "period/BranchGrid.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "ui/Widgets.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString money(Money m)
{
    return m.format(QStringLiteral("0.00"));
}

QString sucursalText(const Sucursal& s)
{
    return s.Domicilio() + QStringLiteral(" - ") + s.Localidad();
}

} // namespace

namespace BranchImport {

BranchImportPlan plan(const BranchFiguresRead& file, Liquidacion& liquidacion)
{
    BranchImportPlan out;
    out.file = file;
    ::Sucursales& lines = liquidacion.Sucursales();
    QHash<qint64, int> byCode; // code -> position
    for (int p = lines.Count(); p >= 1; --p) {
        bool ok = false;
        const qint64 code = lines.Item(p)->Suc().trimmed().toLongLong(&ok);
        if (ok)
            byCode.insert(code, p); // the first line of a code wins
    }
    QList<bool> named(lines.Count() + 1, false);
    for (const BranchFigureLine& l : file.lines) {
        const auto found = byCode.constFind(l.code);
        if (found == byCode.constEnd()) {
            out.unknown << BranchImportPlan::Unknown{l.line, l.code};
            continue;
        }
        const Sucursal& s = *lines.Item(*found);
        named[*found] = true;
        out.matched << BranchImportPlan::Match{*found,
                                               l.line,
                                               s.Suc().trimmed(),
                                               sucursalText(s),
                                               {s.CantEmpleados(), s.Remuneraciones(), s.TotCuotaSindical()},
                                               {l.empleados, l.remuneracion, l.cuota}};
    }
    for (int p = 1; p <= lines.Count(); ++p)
        if (!named[p]) {
            const Sucursal& s = *lines.Item(p);
            out.unmentioned << BranchImportPlan::Untouched{p, s.Suc().trimmed(), sucursalText(s)};
        }
    return out;
}

void apply(const BranchImportPlan& plan, Liquidacion& liquidacion)
{
    BranchEntry entry(liquidacion);
    Liquidacion::Hold hold(liquidacion);
    for (const BranchImportPlan::Match& m : plan.matched) {
        Sucursal* branch = liquidacion.Sucursales().Item(m.position);
        if (!branch)
            continue;
        entry.employees(*branch, m.imported.empleados);
        entry.remuneration(*branch, m.imported.remuneracion);
        entry.cuota(*branch, m.imported.cuota);
    }
    hold.release();
    entry.finish();
}

} // namespace BranchImport

// ---------------------------------------------------------------------------

BranchImportDialog::BranchImportDialog(const BranchImportPlan& plan, const QString& fileName, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImportarSuc"));
    setWindowTitle(QStringLiteral("Importar Sucursales"));
    setModal(true);

    const BranchFiguresRead& file = plan.file;
    const QString separator = file.separator == u'\t' ? QStringLiteral("tabulador")
                                                      : QStringLiteral("«") + file.separator + QStringLiteral("»");
    lblResumen = new QLabel(this);
    lblResumen->setObjectName(QStringLiteral("lblResumen"));
    lblResumen->setWordWrap(true);
    lblResumen->setText(
        QStringLiteral("Archivo: %1\nSeparador: %2;  decimales con %3;  %4;  codificación %5.\n"
                       "Se actualizarán %6 sucursales. Nada cambia hasta que presione \"Aplicar\".")
            .arg(fileName, separator, file.decimal == u',' ? QStringLiteral("coma") : QStringLiteral("punto"),
                 file.header ? QStringLiteral("con encabezado") : QStringLiteral("sin encabezado"), file.encoding)
            .arg(plan.matched.size()));

    lvwDetalle = new QTreeWidget(this);
    lvwDetalle->setObjectName(QStringLiteral("lvwDetalle"));
    lvwDetalle->setColumnCount(7);
    lvwDetalle->setHeaderLabels({QStringLiteral("Línea"), QStringLiteral("Código"), QStringLiteral("Sucursal"),
                                 QStringLiteral("Empleados"), QStringLiteral("Remunerac."), QStringLiteral("C. Sind."),
                                 QStringLiteral("Observación")});
    lvwDetalle->setRootIsDecorated(true);
    lvwDetalle->setUniformRowHeights(true);

    const auto group = [this](const QString& caption, QList<QTreeWidgetItem*> children) {
        if (children.isEmpty())
            return;
        auto* top = new QTreeWidgetItem(lvwDetalle, {caption.arg(children.size())});
        top->setFirstColumnSpanned(true);
        top->addChildren(children);
        top->setExpanded(true);
    };
    const auto item = [](const QStringList& texts) {
        auto* i = new QTreeWidgetItem(texts);
        for (int c = 3; c <= 5; ++c)
            i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };

    QList<QTreeWidgetItem*> children;
    for (const BranchImportPlan::Match& m : plan.matched) {
        const QString before = m.now == m.imported
                                   ? QStringLiteral("sin cambios")
                                   : QStringLiteral("antes %1 / %2 / %3")
                                         .arg(QString::number(m.now.empleados), money(m.now.remuneracion), money(m.now.cuota));
        children << item({QString::number(m.line), m.code, m.sucursal, QString::number(m.imported.empleados),
                          money(m.imported.remuneracion), money(m.imported.cuota), before});
    }
    group(QStringLiteral("Sucursales que se actualizarán (%1)"), children);

    children.clear();
    for (const BranchImportPlan::Unknown& u : plan.unknown)
        children << item({QString::number(u.line), QString::number(u.code), QString(), QString(), QString(), QString(),
                          QStringLiteral("no es una sucursal de esta liquidación; se ignora")});
    group(QStringLiteral("Códigos que no son sucursales de la liquidación (%1)"), children);

    children.clear();
    for (const BranchFigureProblem& b : file.bad)
        children << item({QString::number(b.line), QString(), QString(), QString(), QString(), QString(), b.reason});
    group(QStringLiteral("Líneas que no se pueden leer (%1)"), children);

    children.clear();
    for (const BranchFigureRepeat& r : file.repeated)
        children << item({QString::number(r.line), QString::number(r.code), QString(), QString(), QString(), QString(),
                          QStringLiteral("código repetido; vale la línea %1").arg(r.keptLine)});
    group(QStringLiteral("Líneas repetidas (%1)"), children);

    children.clear();
    for (const BranchImportPlan::Untouched& u : plan.unmentioned)
        children << item({QString(), u.code, u.sucursal, QString(), QString(), QString(),
                          QStringLiteral("el archivo no la menciona; conserva sus cifras")});
    group(QStringLiteral("Sucursales que el archivo no menciona (%1)"), children);

    lvwDetalle->header()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < 6; ++c)
        lvwDetalle->resizeColumnToContents(c);

    cmdAplicar = Widgets::button(this, QStringLiteral("Aplicar"), "cmdAplicar");
    cmdCancelar = Widgets::button(this, QStringLiteral("Cancelar"), "cmdCancelar");
    cmdAplicar->setEnabled(!plan.matched.isEmpty());
    cmdAplicar->setDefault(!plan.matched.isEmpty());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblResumen);
    layout->addWidget(lvwDetalle, 1);
    layout->addLayout(Widgets::buttonRow({cmdAplicar, cmdCancelar}));
    resize(820, 480);

    setCancelButton(cmdCancelar);
    connect(cmdAplicar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}
