/*
 * Edits one branch in a modal dialog: Modo 1 adds and Modo 2 modifies, with the branch code fixed
 * in the second. Leaving the postal code field looks up its localities into cboLocalidad. When
 * none is found and the user moved on within the dialog, it offers to add one through
 * frmAltaLocalidad. Grabar checks the fields, builds a Branch from IdSuc, IdMatriz and the
 * entries, and adds or modifies it through Branches. IdSuc and IdMatriz are not set in this file,
 * so they must hold the branch and its company before Grabar runs.
 */
#include "company/frmAltaSucur.h"
#include "ui/Widgets.h"

#include "base/UserDialogs.h"
#include "ui/WindowGuard.h"
#include "company/CompanyLookups.h"
#include "company/frmAltaLocalidad.h"
#include "data/Branches.h"
#include "data/ReferenceLists.h"
#include "ui/Fields.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

frmAltaSucur::frmAltaSucur(int modo, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Modo(modo)
{
    setObjectName(QStringLiteral("frmAltaSucur"));
    setWindowTitle(QStringLiteral("Sucursales"));
    setModal(true);
    txtCodigo = new QLineEdit(this);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    Fields::count(txtCodigo);
    txtDomicilio = new QLineEdit(this);
    txtDomicilio->setObjectName(QStringLiteral("txtDomicilio"));
    txtDomicilio->setMaxLength(50);
    Fields::upperCase(txtDomicilio);
    txtCodPostal = new QLineEdit(this);
    txtCodPostal->setObjectName(QStringLiteral("txtCodPostal"));
    txtCodPostal->setMaxLength(8);
    Fields::upperCase(txtCodPostal);
    cboLocalidad = new QComboBox(this);
    cboLocalidad->setObjectName(QStringLiteral("cboLocalidad"));
    cmdGrabar = Widgets::button(this, modo == 2 ? QStringLiteral("&Grabar cambios") : QStringLiteral("&Agregar"), "cmdGrabar");
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");
    // In modify mode the branch code is shown but fixed.
    txtCodigo->setEnabled(modo != 2);

    auto* postal = new QHBoxLayout;
    postal->addWidget(txtCodPostal);
    postal->addWidget(cboLocalidad, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), txtCodigo);
    form->addRow(QStringLiteral("Domicilio"), txtDomicilio);
    form->addRow(QStringLiteral("Código Postal"), postal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(Widgets::buttonRow({cmdGrabar, cmdCancelar}));
    setMinimumWidth(480);

    // Focus leaving the postal code is handled in eventFilter.
    txtCodPostal->installEventFilter(this);
    connect(cmdGrabar, &QPushButton::clicked, this, [this] {
        if (Grabar())
            accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        // Cancelling leaves 4 in Modo, whichever mode the dialog opened in.
        Modo = 4;
        reject();
    });
    setCancelButton(cmdCancelar);
}

bool frmAltaSucur::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCodPostal && event->type() == QEvent::FocusOut) {
        // Offered when the user moves on within the dialog, not when cancelling.
        QWidget* next = QApplication::focusWidget();
        BuscarLocalidad(Fields::movedWithin(this, next, cmdCancelar));
    }
    // The event still goes on to the field; the lookup only reacts to it.
    return QDialog::eventFilter(watched, event);
}

void frmAltaSucur::BuscarLocalidad(bool offer)
{
    const QString digits = CompanyLookups::postalDigits(txtCodPostal->text());
    // A code with no digits changes nothing, not even the locality list.
    if (digits.isEmpty())
        return;
    // Cleared before the lookup, so a failed lookup leaves the combo empty and Grabar refuses for
    // a missing locality.
    cboLocalidad->clear();
    QList<Locality> found;
    // Nothing is reported: the list stays empty.
    if (!guarded([&] { found = ReferenceLists::localitiesFor(digits); }, [](const DbError&) {}))
        return;
    for (const Locality& locality : found)
        cboLocalidad->addItem(locality.name);
    // Several localities can share a code; the first one is proposed.
    if (cboLocalidad->count() > 0) {
        cboLocalidad->setCurrentIndex(0);
        return;
    }
    const QString added = offer ? frmAltaLocalidad::offer(txtCodPostal->text(), this) : QString();
    if (added.isEmpty())
        return;
    // The second lookup runs without the offer, so a code still missing is not offered twice. It
    // lists the new locality among the others for that code, and the new one is then chosen by
    // name.
    BuscarLocalidad();
    const int chosen = cboLocalidad->findText(added);
    if (chosen >= 0)
        cboLocalidad->setCurrentIndex(chosen);
    cboLocalidad->setFocus();
}

bool frmAltaSucur::Grabar()
{
    const QString code = txtCodigo->text();
    // Every entry and a chosen locality are required; the postal code is checked as typed, not
    // only its digits.
    if (code.isEmpty() || txtDomicilio->text().isEmpty() || txtCodPostal->text().isEmpty() ||
        cboLocalidad->currentText().isEmpty()) {
        dialogs().error(QStringLiteral("Error de Datos"), QStringLiteral("Datos incompletos"));
        return false;
    }
    // The code must fit the suc column's 32-bit integer.
    bool ok = false;
    const qlonglong value = code.toLongLong(&ok);
    // Text that is not an integer fails toLongLong. Values above the 32-bit maximum are refused
    // before the qint32 cast, so "3000000000" is rejected instead of being narrowed.
    if (!ok || value > std::numeric_limits<qint32>::max()) {
        dialogs().error(QStringLiteral("ERROR DE DATOS"),
                        QStringLiteral("El código de sucursal debe ser un número entero entre 0 y 2147483647."));
        return false;
    }
    Branch branch;
    branch.id = IdSuc;
    branch.idmatriz = IdMatriz;
    branch.suc = qint32(value);
    branch.domicilio = txtDomicilio->text();
    branch.codpost = txtCodPostal->text();
    branch.localidad = cboLocalidad->currentText();
    bool taken = false;
    // Adding checks the code against the company's branches and adds only when it is free, both
    // inside one guarded call; modifying writes over the row with id IdSuc.
    const bool saved = guarded([&] {
        if (Modo == 1) {
            taken = Branches::codeTaken(IdMatriz, branch.suc);
            if (!taken)
                Branches::add(branch);
        } else {
            Branches::modify(branch);
        }
    });
    // taken becomes true only if the check itself ran, so a failure before it shows only the
    // guarded report.
    if (taken)
        dialogs().error(QStringLiteral("ERROR DE DATOS"), QStringLiteral("El código ingresado ya fue asignado a otra sucursal."));
    if (!saved || taken)
        return false;
    // The outputs are filled only after a save, so a refused or failed save leaves them as they
    // were.
    Localidad = cboLocalidad->currentText();
    Codigo = int(value);
    Domicilio = txtDomicilio->text();
    CodPostal = txtCodPostal->text();
    Modo = 3;
    return true;
}
