/*
 * Searches the entries of the company window's category combo without blocking that window. Buscar
 * lists, ignoring case, every entry that contains the typed text, in a three-column table. A
 * double click makes Elegir select that entry in the combo and close the dialog. The hidden third
 * column keeps each row's index in the combo, which is how Elegir maps a table row back to the
 * combo entry.
 */
#include "company/frmBuscaRubro.h"

#include "base/Twips.h"
#include "base/UserDialogs.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

frmBuscaRubro::frmBuscaRubro(QComboBox* categories, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      categories_(categories)
{
    setObjectName(QStringLiteral("frmBuscaRubro"));
    setWindowTitle(QStringLiteral("Búsqueda de Rubros"));
    // The dialog is freed by closing it, whether by Cancelar, the close button or a choice.
    setAttribute(Qt::WA_DeleteOnClose);
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Enabled by the first non-empty text and not disabled again.
    cmdBuscar->setEnabled(false);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter in the search text runs the search itself: no button takes it too.
    cmdBuscar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    grdRubros = new QTableWidget(0, 3, this);
    grdRubros->setObjectName(QStringLiteral("grdRubros"));
    grdRubros->horizontalHeader()->hide();
    grdRubros->verticalHeader()->hide();
    grdRubros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRubros->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblAyuda = new QLabel(this);
    lblAyuda->setObjectName(QStringLiteral("lblAyuda"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ingrese el rubro a buscar"), this));
    top->addWidget(txtBuscar, 1);
    top->addWidget(cmdBuscar);
    top->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdRubros, 1);
    layout->addWidget(lblAyuda);
    // The size is given in twips and converted; the dialog is then centred on the primary screen
    // when there is one.
    resize(Twips::toPixels(10500, 5000));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    connect(txtBuscar, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            cmdBuscar->setEnabled(true);
    });
    // Enter and the button run the same search.
    connect(txtBuscar, &QLineEdit::returnPressed, this, &frmBuscaRubro::Buscar);
    connect(cmdBuscar, &QPushButton::clicked, this, &frmBuscaRubro::Buscar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::close);
    setCancelButton(cmdCancelar);
    // The column argument is ignored: a double click anywhere on a row chooses it.
    connect(grdRubros, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Elegir(row); });
}

void frmBuscaRubro::Buscar()
{
    // Each search starts from an empty table.
    grdRubros->setRowCount(0);
    // Both sides are upper-cased, so "pesca" finds "PESCA".
    const QString wanted = txtBuscar->text().toUpper();
    for (int i = 0; i < categories_->count(); ++i) {
        const QString entry = categories_->itemText(i);
        if (!entry.toUpper().contains(wanted))
            continue;
        const int row = grdRubros->rowCount();
        grdRubros->insertRow(row);
        // The first column takes the entry's last six characters and the second all of it but its
        // last eight.
        grdRubros->setItem(row, 0, new QTableWidgetItem(entry.right(6)));
        grdRubros->setItem(row, 1, new QTableWidgetItem(entry.left(entry.size() - 8)));
        // The combo index is stored as text and read back by Elegir.
        grdRubros->setItem(row, 2, new QTableWidgetItem(QString::number(i)));
        grdRubros->setColumnWidth(1, Twips::toPixelsX(9000));
        // The index column is hidden, but Elegir still reads it.
        grdRubros->setColumnHidden(2, true);
        lblAyuda->setText(QStringLiteral("Haga doble click sobre el rubro a seleccionar"));
    }
    // An empty result is reported and the table stays empty.
    if (grdRubros->rowCount() == 0)
        dialogs().plain(QStringLiteral("No hay datos para su selección"));
}

void frmBuscaRubro::Elegir(int row)
{
    // Rejects a row outside the table.
    if (row < 0 || row >= grdRubros->rowCount())
        return;
    // Selecting in the combo is the whole result; the company window reads cboRubro when it saves.
    categories_->setCurrentIndex(grdRubros->item(row, 2)->text().toInt());
    close();
}
