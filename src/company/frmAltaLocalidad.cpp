/*
 * Adds one postal code to the localities list in a modal dialog. offer() checks the typed code,
 * asks the user, and runs the dialog on the code's digits. Agregar requires a name and a province,
 * then inserts the row through ReferenceLists. The added name leaves through Localidad only when
 * the dialog is accepted. The province combo is filled from the provinces list, with each
 * province's id as item data.
 */
#include "company/frmAltaLocalidad.h"
#include "ui/Widgets.h"

#include "base/UserDialogs.h"
#include "company/CompanyLookups.h"
#include "data/ReferenceLists.h"
#include "ui/WindowGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAltaLocalidad::frmAltaLocalidad(const QString& digits, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), digits_(digits)
{
    setObjectName(QStringLiteral("frmAltaLocalidad"));
    setWindowTitle(QStringLiteral("Agregar Localidad"));
    setModal(true);
    // The code is shown but cannot be changed; it comes from the caller's digits.
    txtCodigo = new QLineEdit(digits, this);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtLocalidad = new QLineEdit(this);
    txtLocalidad->setObjectName(QStringLiteral("txtLocalidad"));
    txtLocalidad->setMaxLength(50); // the width of the companies' and branches' locality
    cboProvincia = new QComboBox(this);
    cboProvincia->setObjectName(QStringLiteral("cboProvincia"));
    cmdAgregar = Widgets::button(this, QStringLiteral("&Agregar"), "cmdAgregar");
    cmdAgregar->setDefault(true);
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código Postal"), txtCodigo);
    form->addRow(QStringLiteral("Localidad"), txtLocalidad);
    form->addRow(QStringLiteral("Provincia"), cboProvincia);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(Widgets::buttonRow({cmdAgregar, cmdCancelar}));
    setMinimumWidth(400);

    // If the provinces cannot be read, the combo stays without entries, and Agregar then refuses
    // for want of a province.
    guarded([this] {
        for (const Province& p : ReferenceLists::provinces())
            cboProvincia->addItem(p.name, p.idProvincia);
    });
    // The user chooses the province; none is proposed.
    cboProvincia->setCurrentIndex(-1);

    // accept() runs only after a successful insert, so a failed check keeps the user's entries on
    // screen.
    connect(cmdAgregar, &QPushButton::clicked, this, [this] {
        if (Agregar())
            accept();
    });
    setCancelButton(cmdCancelar);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        // Cleared so that a cancelled dialog returns no name.
        Localidad.clear();
        reject();
    });
}

bool frmAltaLocalidad::Agregar()
{
    const QString name = txtLocalidad->text().trimmed();
    if (name.isEmpty()) {
        dialogs().info(QStringLiteral("DATOS FALTANTES"), QStringLiteral("La localidad debe ser completada."));
        txtLocalidad->setFocus();
        return false;
    }
    // The combo starts at -1, so this catches a province that was never chosen.
    if (cboProvincia->currentIndex() < 0) {
        dialogs().info(QStringLiteral("DATOS FALTANTES"), QStringLiteral("Debe seleccionar la provincia."));
        cboProvincia->setFocus();
        return false;
    }
    const int province = cboProvincia->currentData().toInt();
    // A failed insert keeps the dialog open and leaves Localidad unset.
    if (!guarded([&] { ReferenceLists::addLocality(digits_, name, province); }))
        return false;
    Localidad = name;
    return true;
}

QString frmAltaLocalidad::offer(const QString& typed, QWidget* parent)
{
    const QString code = typed.trimmed();
    // Anything but exactly four digits is neither asked about nor offered.
    if (!CompanyLookups::wellFormedPostal(code))
        return {};
    if (!dialogs().question(QStringLiteral("LOCALIDADES"),
                            QStringLiteral("El código postal ") + code +
                                QStringLiteral(" no figura en la lista de localidades. ¿Desea agregarlo?")))
        return {};
    // The list is keyed by digits only: for "B1900CDA" the dialog inserts "1900".
    frmAltaLocalidad dialog(CompanyLookups::postalDigits(code), parent);
    dialog.exec();
    // Accepted only through Agregar's success; the cancel button leaves the name empty.
    return dialog.result() == QDialog::Accepted ? dialog.Localidad : QString();
}
