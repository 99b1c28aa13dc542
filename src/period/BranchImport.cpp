/*
 * Sets a parsed branch-figures file against the settlement's branch lines, shows the outcome and
 * writes it on request. plan() matches each file line to a branch line by numeric code and sorts
 * the rest into unknown codes and unmentioned branches. BranchImportDialog shows that plan through
 * PlanModel before anything changes. apply() then writes the matched figures through one
 * BranchEntry inside a single held recalculation, and writes the earlier figures back if the
 * settlement throws. apply looks the branches up again by the positions the plan recorded, so the
 * plan is meant for the branch lines it was made from.
 */
#include "period/BranchImport.h"

#include "period/BranchGrid.h"
#include "period/PeriodPrint.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "ui/Widgets.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeView>
#include <vector>
#include <QVBoxLayout>

namespace BranchImport {

BranchImportPlan plan(const BranchFiguresRead& file, Liquidacion& liquidacion)
{
    BranchImportPlan out;
    out.file = file;
    ::Sucursales& lines = liquidacion.Sucursales();
    QHash<qint64, int> byCode; // code -> position
    byCode.reserve(lines.Count());
    out.matched.reserve(file.lines.size());
    // Positions are walked from last to first so that, among lines sharing a code, the lowest
    // position is inserted last and stays: code 7 at positions 2 and 5 maps to 2.
    for (int p = lines.Count(); p >= 1; --p) {
        bool ok = false;
        // The code is trimmed and read as an integer, so " 0012" matches a file code of 12; a code
        // that does not read as a number never enters the map, and its line ends up unmentioned.
        const qint64 code = lines.Item(p)->Suc().trimmed().toLongLong(&ok);
        if (ok)
            byCode.insert(code, p); // the first line of a code wins
    }
    // Indexed like the positions, from 1; index 0 is unused.
    QList<bool> named(lines.Count() + 1, false);
    for (const BranchFigureLine& l : file.lines) {
        const auto found = byCode.constFind(l.code);
        if (found == byCode.constEnd()) {
            // An unknown code keeps its file line so the dialog can point at it; the file's order
            // is kept.
            out.unknown << BranchImportPlan::Unknown{l.line, l.code};
            continue;
        }
        const Sucursal& s = *lines.Item(*found);
        named[*found] = true;
        // The branch's current figures are kept as now: the dialog shows them as the "antes" text,
        // and apply writes them back when the new figures fail.
        out.matched << BranchImportPlan::Match{*found,
                                               l.line,
                                               s.Suc().trimmed(),
                                               s.Domicilio(),
                                               s.Localidad(),
                                               {s.CantEmpleados(), s.Remuneraciones(), s.TotCuotaSindical()},
                                               {l.empleados, l.remuneracion, l.cuota}};
    }
    // Every branch line no file line named is listed in line order; apply never touches these.
    for (int p = 1; p <= lines.Count(); ++p)
        if (!named[p]) {
            const Sucursal& s = *lines.Item(p);
            out.unmentioned << BranchImportPlan::Untouched{p, s.Suc().trimmed(), s.Domicilio(), s.Localidad()};
        }
    return out;
}

namespace {

// Writes one set of figures of every matched branch as typing would, with
// one recalculation at the end.
void write(const BranchImportPlan& plan, Liquidacion& liquidacion, BranchEntry& entry, bool imported)
{
    // The hold is released before entry.finish(), so the spreading of lowered amounts comes after
    // all the held writes.
    Liquidacion::Hold hold(liquidacion);
    for (const BranchImportPlan::Match& m : plan.matched) {
        Sucursal* branch = liquidacion.Sucursales().Item(m.position);
        // A position that no longer names a branch line is passed over.
        if (!branch)
            continue;
        // imported picks the file's figures; false writes back the figures the branches had when
        // the plan was made.
        const BranchImportPlan::Figures& figures = imported ? m.imported : m.now;
        // Employees go first: with 0 employees BranchEntry also clears the remuneration, which the
        // next call then sets to the figure's own amount.
        entry.employees(*branch, figures.empleados);
        entry.remuneration(*branch, figures.remuneracion);
        entry.cuota(*branch, figures.cuota);
    }
    hold.release();
    entry.finish();
}

} // namespace

void apply(const BranchImportPlan& plan, Liquidacion& liquidacion)
{
    // The sums the grid and the settlement show, made first with the new
    // figures: out of range they throw before any branch changes.
    QHash<int, const BranchImportPlan::Figures*> imported;
    // Matched positions map to their new figures; every other position keeps its current ones in
    // the sums below.
    for (const BranchImportPlan::Match& m : plan.matched)
        imported.insert(m.position, &m.imported);
    Money remuneration, cuota;
    // The sums are never used afterwards; only their making matters. With branch 1 matched to a
    // remuneration of 100 and branch 2 unmatched at 50, the remuneration sum is 150.
    for (int p = 1; p <= liquidacion.Sucursales().Count(); ++p) {
        const Sucursal& branch = *liquidacion.Sucursales().Item(p);
        const BranchImportPlan::Figures* figures = imported.value(p);
        remuneration = remuneration + (figures ? figures->remuneracion : branch.Remuneraciones());
        cuota = cuota + (figures ? figures->cuota : branch.TotCuotaSindical());
    }
    // One entry for both writes: the amounts to pay as they were before the
    // file, even when a failed write had already changed them.
    BranchEntry entry(liquidacion);
    try {
        // The first write may change some branches before the settlement throws partway through.
        write(plan, liquidacion, entry, true);
    } catch (...) {
        // A file is applied whole or not at all: totals out of range found by
        // the settlement bring back the figures the branches had; the error
        // goes on to be told.
        write(plan, liquidacion, entry, false);
        // The original error goes on to the caller; should the restoring write itself throw, that
        // error leaves instead.
        throw;
    }
}

} // namespace BranchImport

// ---------------------------------------------------------------------------

namespace {

// The plan as a two-level list, its texts made only for the rows shown: a
// file of thousands of lines opens at once.
class PlanModel : public QAbstractItemModel {
public:
    PlanModel(const BranchImportPlan& plan, QObject* parent) : QAbstractItemModel(parent), plan_(plan)
    {
        // Only groups with entries get a row, and always in this order, so a group's row number is
        // its index in groups_.
        const auto add = [this](Kind kind, qsizetype count, const QString& caption) {
            if (count > 0)
                groups_.push_back({kind, int(count), caption.arg(count)});
        };
        add(Matched, plan_.matched.size(), QStringLiteral("Sucursales que se actualizarán (%1)"));
        add(Unknown, plan_.unknown.size(), QStringLiteral("Códigos que no son sucursales de la liquidación (%1)"));
        add(Bad, plan_.file.bad.size(), QStringLiteral("Líneas que no se pueden leer (%1)"));
        add(Repeated, plan_.file.repeated.size(), QStringLiteral("Líneas repetidas (%1)"));
        add(Unmentioned, plan_.unmentioned.size(), QStringLiteral("Sucursales que el archivo no menciona (%1)"));
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        // hasIndex checks row and column against rowCount and columnCount for that parent.
        if (!hasIndex(row, column, parent))
            return {};
        // Group rows carry 0; an entry carries its group's number plus one.
        return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        // An entry's id is its group's row plus one: an entry under the third group carries 3 and
        // has group row 2 as its parent.
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!parent.isValid())
            return int(groups_.size());
        // Entries have no children, and only column 0 of a group row has any.
        if (parent.internalId() != 0 || parent.column() != 0)
            return 0;
        return groups_[parent.row()].count;
    }
    // Seven columns, one for each text entry() returns.
    int columnCount(const QModelIndex& = {}) const override { return 7; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList headers{QStringLiteral("Línea"),     QStringLiteral("Código"),
                                         QStringLiteral("Sucursal"),  QStringLiteral("Empleados"),
                                         QStringLiteral("Remunerac."), QStringLiteral("C. Sind."),
                                         QStringLiteral("Observación")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
            return headers[section];
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // A group row shows its caption in column 0 only; the dialog spans that column over the
        // row.
        if (index.internalId() == 0)
            return role == Qt::DisplayRole && index.column() == 0 ? QVariant(groups_[index.row()].caption) : QVariant();
        // Columns 3 to 5 hold the employees and the two amounts and are aligned right.
        if (role == Qt::TextAlignmentRole)
            return index.column() >= 3 && index.column() <= 5 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                : QVariant();
        // The reasons may be longer than their column.
        if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && index.column() == 6))
            return {};
        // A row's texts are built on each request rather than stored, so only rows that are asked
        // for cost anything.
        const QStringList texts = entry(groups_[index.internalId() - 1].kind, index.row());
        // A tool tip that looks like markup is read as markup: the reasons
        // quote the file's own text.
        if (role == Qt::ToolTipRole)
            return Qt::convertFromPlainText(texts.value(index.column()));
        // value() yields an empty text for a column the list lacks.
        return texts.value(index.column());
    }

private:
    enum Kind { Matched, Unknown, Bad, Repeated, Unmentioned };
    struct Group {
        Kind kind;
        int count;
        QString caption;
    };

    // Returns the seven column texts for entry row of a group of that kind.
    QStringList entry(Kind kind, int row) const
    {
        switch (kind) {
        case Matched: {
            const BranchImportPlan::Match& m = plan_.matched[row];
            // The old figures are shown only when one of the three differs from the file's.
            const QString before =
                m.now == m.imported ? QStringLiteral("sin cambios")
                                    : QStringLiteral("antes %1 / %2 / %3")
                                          .arg(QString::number(m.now.empleados), m.now.remuneracion.format(),
                                               m.now.cuota.format());
            return {QString::number(m.line), m.code, PeriodPrint::branchText(m.domicilio, m.localidad),
                    QString::number(m.imported.empleados),
                    m.imported.remuneracion.format(), m.imported.cuota.format(), before};
        }
        case Unknown: {
            const BranchImportPlan::Unknown& u = plan_.unknown[row];
            return {QString::number(u.line), QString::number(u.code), {}, {}, {}, {},
                    QStringLiteral("no es sucursal de esta liquidación; se ignora")};
        }
        case Bad: {
            const BranchFigureProblem& b = plan_.file.bad[row];
            return {QString::number(b.line), {}, {}, {}, {}, {}, b.reason};
        }
        case Repeated: {
            const BranchFigureRepeat& r = plan_.file.repeated[row];
            return {QString::number(r.line), QString::number(r.code), {}, {}, {}, {},
                    QStringLiteral("código repetido; vale la línea %1").arg(r.keptLine)};
        }
        case Unmentioned: {
            const BranchImportPlan::Untouched& u = plan_.unmentioned[row];
            return {{}, u.code, PeriodPrint::branchText(u.domicilio, u.localidad), {}, {}, {},
                    QStringLiteral("el archivo no la menciona; conserva sus cifras")};
        }
        }
        // Reached only for a kind outside the enumeration.
        return {};
    }

    const BranchImportPlan plan_; // shares the lists of the caller's plan
    // Indexed by the group's row in the tree.
    std::vector<Group> groups_;
};

} // namespace

BranchImportDialog::BranchImportDialog(const BranchImportPlan& plan, const QString& fileName, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImportarSuc"));
    setWindowTitle(QStringLiteral("Importar Sucursales"));
    setModal(true);

    const BranchFiguresRead& file = plan.file;
    // A tab is named in words; any other separator is shown between guillemets.
    const QString separator = file.separator == u'\t' ? QStringLiteral("tabulador")
                                                      : QStringLiteral("«") + file.separator + QStringLiteral("»");
    lblResumen = new QLabel(this);
    // The file's name is shown as it is, never as markup.
    lblResumen->setTextFormat(Qt::PlainText);
    lblResumen->setObjectName(QStringLiteral("lblResumen"));
    lblResumen->setWordWrap(true);
    // The number of matched branches chooses the summary's wording, enables "Aplicar" and picks
    // the default button.
    const qsizetype count = plan.matched.size();
    const QString outcome =
        count == 0 ? QStringLiteral("El archivo no trae cifras para ninguna sucursal de esta liquidación: no hay nada "
                                    "que aplicar.")
        : count == 1
            ? QStringLiteral("Se actualizará 1 sucursal. Nada cambia hasta que presione \"Aplicar\".")
            : QStringLiteral("Se actualizarán %1 sucursales. Nada cambia hasta que presione \"Aplicar\".").arg(count);
    lblResumen->setText(
        QStringLiteral("Archivo: %1\nSeparador %2, decimales con %3, %4, codificación %5.\n%6")
            .arg(fileName, separator, file.decimal == u',' ? QStringLiteral("coma") : QStringLiteral("punto"),
                 file.header ? QStringLiteral("con encabezado") : QStringLiteral("sin encabezado"), file.encoding,
                 outcome));

    lvwDetalle = new QTreeView(this);
    lvwDetalle->setObjectName(QStringLiteral("lvwDetalle"));
    lvwDetalle->setUniformRowHeights(true);
    lvwDetalle->setModel(new PlanModel(plan, lvwDetalle));
    QAbstractItemModel* model = lvwDetalle->model();
    // Each group row spans its caption over all columns and starts expanded, so every entry is
    // visible on opening.
    for (int g = 0; g < model->rowCount(); ++g) {
        lvwDetalle->setFirstColumnSpanned(g, {}, true);
        lvwDetalle->expand(model->index(g, 0));
    }
    // Widths from the texts' form, not from every row.
    const QFontMetrics metrics(lvwDetalle->font());
    // Widths for the first six columns, from sample texts of each column's usual form; the seventh
    // stretches over the rest.
    const int widths[6] = {metrics.horizontalAdvance(QStringLiteral("000000")) + 30,
                           metrics.horizontalAdvance(QStringLiteral("0000000")) + 10,
                           metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMMMMMMMM")),
                           metrics.horizontalAdvance(QStringLiteral("Empleados")) + 10,
                           metrics.horizontalAdvance(QStringLiteral("000000000,00")) + 10,
                           metrics.horizontalAdvance(QStringLiteral("000000,00")) + 10};
    for (int c = 0; c < 6; ++c)
        lvwDetalle->header()->resizeSection(c, widths[c]);
    lvwDetalle->header()->setStretchLastSection(true);

    cmdAplicar = Widgets::button(this, QStringLiteral("&Aplicar"), "cmdAplicar");
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");
    cmdAplicar->setEnabled(count > 0);
    // With nothing to apply, Enter closes the preview.
    (count > 0 ? cmdAplicar : cmdCancelar)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblResumen);
    layout->addWidget(lvwDetalle, 1);
    layout->addLayout(Widgets::buttonRow({cmdAplicar, cmdCancelar}));
    resize(1000, 480);

    setCancelButton(cmdCancelar);
    connect(cmdAplicar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}
