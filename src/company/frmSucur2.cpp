/*
 * Lists the branches of the company in Global::EmpresaActual in a read-only grid and lets the user
 * add, modify, delete and switch branches active or inactive. Cargar rebuilds the whole grid from
 * Branches. Data rows start at 1, so row 0 is never taken as a branch, and a row count above 1
 * means at least one branch. Selecting a row copies its active column into the Activa box, and
 * settingActive_ separates the window's own changes to that box from the user's. Adding and
 * modifying go through frmAltaSucur, run via runDialog, and its Modo of 3 decides whether the grid
 * changes.
 */
#include "company/frmSucur2.h"
#include "ui/Widgets.h"

#include "ui/AppState.h"
#include "base/Twips.h"
#include "base/UserDialogs.h"
#include "ui/WindowGuard.h"
#include "company/frmAltaSucur.h"
#include "data/Branches.h"
#include "ui/GridFill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Grid columns: 0 row number, 1 code, 2 address, 3 postal code, 4 locality,
// 5 active, 6 id, 7 company.
constexpr int ColCode = 1, ColAddress = 2, ColPostal = 3, ColLocality = 4, ColActive = 5, ColId = 6;
} // namespace

frmSucur2::frmSucur2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSucur2"));
    setWindowTitle(QStringLiteral("Sucursales"));
    setAttribute(Qt::WA_DeleteOnClose);
    Grid1 = new QTableWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    chkActiva = new QCheckBox(QStringLiteral("Activa"), this);
    chkActiva->setObjectName(QStringLiteral("chkActiva"));
    cmdAgregar = Widgets::button(this, QStringLiteral("&Agregar"), "cmdAgregar");
    cmdBorrar = Widgets::button(this, QStringLiteral("&Borrar"), "cmdBorrar");
    cmdModificar = Widgets::button(this, QStringLiteral("&Modificar"), "cmdModificar");
    cmdCerrar = Widgets::button(this, QStringLiteral("&Cerrar"), "cmdCerrar");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid1, 1);
    layout->addWidget(chkActiva);
    layout->addLayout(Widgets::buttonRow({cmdAgregar, cmdBorrar, cmdModificar, cmdCerrar}));

    // runDialog defaults to a plain modal exec. Each action calls it instead of exec, so it can be
    // replaced.
    runDialog = [](frmAltaSucur& dialog) { return dialog.exec(); };
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this] { rowSelected(); });
    // If the change fails inside guarded, the box is set again from the grid's unchanged active
    // column.
    connect(chkActiva, &QCheckBox::toggled, this, [this](bool on) {
        if (!guarded([&] { activeToggled(on); }))
            rowSelected(); // the box shows the stored value again
    });
    connect(cmdAgregar, &QPushButton::clicked, this, guard([this] { Agregar(); }));
    connect(cmdModificar, &QPushButton::clicked, this, guard([this] { Modificar(); }));
    connect(cmdBorrar, &QPushButton::clicked, this, guard([this] { Borrar(); }));
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    Cargar();
}

void frmSucur2::Cargar()
{
    // Read first: a failed read leaves the grid as it was.
    const ResultTable branches = Branches::listFor(Global::EmpresaActual);
    // The flag stays raised while the grid is rebuilt, so any box change caused meanwhile writes
    // nothing to the data.
    settingActive_ = true;
    Grid1->hide();
    Global::LlenarGrilla(branches, Grid1);
    // The row number, active, id and company columns stay hidden; the code still reads them from
    // the items.
    for (int c : {0, 5, 6, 7})
        Grid1->setColumnHidden(c, true);
    // The widths are given in twips and converted to horizontal pixels.
    Grid1->setColumnWidth(ColAddress, Twips::toPixelsX(4770));
    Grid1->setColumnWidth(ColLocality, Twips::toPixelsX(2000));
    for (int r = 1; r < Grid1->rowCount(); ++r) {
        Grid1->item(r, ColAddress)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A row whose active column reads 0 is greyed across columns 1 to 7.
        if (Grid1->item(r, ColActive)->text().toInt() == 0)
            for (int c = 1; c <= 7; ++c)
                Grid1->item(r, c)->setForeground(QColor(128, 128, 128));
    }
    Grid1->show();
    const bool any = Grid1->rowCount() > 1;
    chkActiva->setVisible(any);
    settingActive_ = false;
    // With no branches the box is hidden and no row is selected; otherwise the first branch
    // becomes current with its active state shown.
    if (any) {
        Grid1->setCurrentCell(1, ColCode);
        rowSelected();
    }
}

int frmSucur2::selectedId() const
{
    // Returns 0 when no data row is current; callers take 0 as nothing selected.
    const int row = Grid1->currentRow();
    if (row < 1 || row >= Grid1->rowCount())
        return 0;
    return Grid1->item(row, ColId)->text().toInt();
}

void frmSucur2::rowSelected()
{
    const int row = Grid1->currentRow();
    if (row < 1 || row >= Grid1->rowCount())
        return;
    // Raising the flag makes the toggled handler ignore this change, so the shown value is not
    // written straight back.
    settingActive_ = true;
    chkActiva->setChecked(Grid1->item(row, ColActive)->text().toInt() != 0);
    settingActive_ = false;
}

void frmSucur2::selectId(int id)
{
    // Scans every data row without stopping, so if several carry the id the last one becomes
    // current. With no match the current row stays and only the box is refreshed.
    for (int r = 1; r < Grid1->rowCount(); ++r)
        if (Grid1->item(r, ColId)->text().toInt() == id) {
            Grid1->setCurrentCell(r, ColCode);
            Grid1->selectRow(r);
        }
    rowSelected();
}

void frmSucur2::activeToggled(bool on)
{
    if (settingActive_)
        return;
    const int id = selectedId();
    if (id == 0)
        return;
    // Writes the new state, then reloads so the greying matches it. The same branch is then found
    // again by id, since the reload moved the selection to the first row.
    Branches::setActive(id, on);
    settingActive_ = true;
    Cargar();
    // Cargar lowers the flag at its end, so it is raised again while selectId moves the current
    // row.
    settingActive_ = true;
    selectId(id);
    settingActive_ = false;
}

void frmSucur2::Agregar()
{
    frmAltaSucur dialog(1, this);
    dialog.IdMatriz = Global::EmpresaActual;
    runDialog(dialog);
    // The grid is reloaded only when the dialog ends with Modo 3.
    if (dialog.Modo == 3)
        Cargar();
}

void frmSucur2::Modificar()
{
    const int row = Grid1->currentRow();
    if (Grid1->rowCount() <= 1 || row < 1)
        return;
    frmAltaSucur dialog(2, this);
    dialog.IdMatriz = Global::EmpresaActual;
    dialog.IdSuc = Grid1->item(row, ColId)->text().toInt();
    dialog.txtCodigo->setText(Grid1->item(row, ColCode)->text().trimmed());
    dialog.txtDomicilio->setText(Grid1->item(row, ColAddress)->text().trimmed());
    dialog.txtCodPostal->setText(Grid1->item(row, ColPostal)->text().trimmed());
    // BuscarLocalidad runs on the filled postal code before the stored locality is looked up by
    // exact text in cboLocalidad; if nothing matches, the combo's current choice is left alone.
    dialog.BuscarLocalidad();
    const int match = dialog.cboLocalidad->findText(Grid1->item(row, ColLocality)->text(), Qt::MatchExactly);
    if (match >= 0)
        dialog.cboLocalidad->setCurrentIndex(match);
    runDialog(dialog);
    // On Modo 3 only the row's four text cells are rewritten in place, without a reload, so its
    // active column and grey colouring stay as they were.
    if (dialog.Modo == 3) {
        Grid1->item(row, ColCode)->setText(QString::number(dialog.Codigo));
        Grid1->item(row, ColAddress)->setText(dialog.Domicilio);
        Grid1->item(row, ColPostal)->setText(dialog.CodPostal);
        Grid1->item(row, ColLocality)->setText(dialog.Localidad);
    }
}

void frmSucur2::Borrar()
{
    const int row = Grid1->currentRow();
    if (Grid1->rowCount() <= 1 || row < 1)
        return;
    const int id = Grid1->item(row, ColId)->text().toInt();
    // A branch reported in use is refused before any confirmation. Otherwise the user must
    // confirm, shown the address, before it is removed and the grid reloaded.
    if (Branches::isInUse(id)) {
        dialogs().error(QStringLiteral("BORRAR"),
                        QStringLiteral("No se puede eliminar la sucursal porque ha sido incluída en uno o más liquidaciones.\r"
                                       "Debe eliminar primero estas liquidaciones si realmente desea borrar esta sucursal."));
        return;
    }
    if (!dialogs().confirmDestructive(QStringLiteral("BORRAR"),
                            QStringLiteral("¿Realmente desea borrar la sucursal %1?").arg(Grid1->item(row, ColAddress)->text())))
        return;
    Branches::remove(id);
    Cargar();
}
