/*
 * A modal list of every company that sets the current company's id and name in Global when
 * accepted. The model is reloaded once in the constructor and its first row is preselected.
 * aceptar, reached by double-click or the accept button, reads the selected row. The cancel button
 * instead sets the public Cancelar flag, which the caller reads after exec.
 */
#include "app/frmSelec.h"
#include "ui/Widgets.h"

#include "ui/AppState.h"
#include "company/CompanyListModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmSelec::frmSelec(QWidget* parent) : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelec"));
    setWindowTitle(QStringLiteral("Selección de Empresa"));
    setModal(true);
    companies_ = new CompanyListModel(this);
    ListEmpresas = new QListView(this);
    ListEmpresas->setObjectName(QStringLiteral("ListEmpresas"));
    ListEmpresas->setModel(companies_);
    ListEmpresas->setUniformItemSizes(true);
    ListEmpresas->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font-family: Arial; font-size: 9pt;"));
    Label1 = new QLabel(QStringLiteral("Mantenga actualizados los datos de la Empresa\n"
                                       "Los mismos serán informados a TALVEN en cada liquidación"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: white; background: rgb(0, 0, 128); font-family: Arial; font-size: 9.75pt;"));
    cmdAceptar = Widgets::button(this, QStringLiteral("&Aceptar"), "cmdAceptar");
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListEmpresas, 1);
    layout->addWidget(Label1);
    layout->addLayout(Widgets::buttonRow({cmdAceptar, cmdCancelar}));
    // The size is fixed before centring, since the move subtracts rect().center().
    setFixedSize(520, 360);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // CargarEmpresas: every company, the first one selected.
    companies_->reload();
    if (companies_->rowCount() > 0)
        ListEmpresas->setCurrentIndex(companies_->index(0));
    connect(ListEmpresas, &QAbstractItemView::doubleClicked, this, &frmSelec::aceptar);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmSelec::aceptar);
    setCancelButton(cmdCancelar);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        // Cancelar is set only here; the caller resets it to false before each run.
        Cancelar = true;
        reject();
    });
}

void frmSelec::aceptar()
{
    const QModelIndex current = ListEmpresas->currentIndex();
    // With no valid current row the dialog stays open and nothing changes.
    if (!current.isValid())
        return;
    // The id comes from Qt::UserRole and the name from the display role of the same row.
    Global::EmpresaActual = current.data(Qt::UserRole).toInt();
    Global::NombreEmpresaActual = current.data().toString();
    accept();
}

