/*
 * A modal dialog that lists the installed printers followed by the PDF entry, with the current one
 * selected. Accepting stores the choice and the preview switch, both for the run and in Settings.
 * In first-start mode the Cancel button is hidden, and Esc and closing the window are refused, so
 * the only ways out are a choice or ending the run. VerificarImpresora opens the dialog in this
 * mode, again and again, until a printer name is stored.
 */
#include "ui/frmSelImpr.h"
#include "ui/Widgets.h"

#include "ui/Printers.h"
#include "base/RunControl.h"
#include "base/Settings.h"
#include "base/UserDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSelImpr::frmSelImpr(QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelImpr"));
    setWindowTitle(QStringLiteral("Selección de Impresora"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Seleccione la Impresora en la cual saldrá la impresión"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    cboImpr = new QComboBox(this);
    cboImpr->setObjectName(QStringLiteral("cboImpr"));
    cboImpr->setEditable(false);
    chkVistaPrevia = new QCheckBox(QStringLiteral("&Mostrar vista previa antes de imprimir"), this);
    chkVistaPrevia->setObjectName(QStringLiteral("chkVistaPrevia"));
    // The box starts from the stored preview choice.
    chkVistaPrevia->setChecked(Printers::previewOn());
    cmdGrabar = Widgets::button(this, QStringLiteral("&Aceptar"), "cmdGrabar");
    cmdGrabar->setDefault(true);
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cboImpr);
    layout->addWidget(chkVistaPrevia);
    layout->addLayout(Widgets::buttonRow({cmdGrabar, cmdCancelar}));
    setMinimumWidth(380);

    connect(cmdGrabar, &QPushButton::clicked, this, &frmSelImpr::aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setCancelButton(cmdCancelar);
    CargarImpresoras();
}

void frmSelImpr::setFirstStart()
{
    // reject and closeEvent check whether Cancel is hidden to tell that first-start mode is on.
    cmdCancelar->hide();
    Label1->setText(QStringLiteral("Seleccione la impresora que utilizará en el Sistema\n"
                                   "Para cambios futuros ver Menu Utilitarios"));
}

void frmSelImpr::CargarImpresoras()
{
    cboImpr->clear();
    const PrinterEntry current = Printers::current();
    const QList<PrinterEntry> choices = Printers::choices();
    for (const PrinterEntry& printer : choices) {
        cboImpr->addItem(printer.deviceName);
        // When several entries share the current name, the last one is selected.
        if (printer.deviceName == current.deviceName)
            cboImpr->setCurrentIndex(cboImpr->count() - 1);
    }
    // A single choice is just the PDF entry, meaning no printer is installed. Unless the PDF entry
    // is already current, nothing is selected, and aceptar then reports the missing printer.
    if (choices.size() == 1 && !Printers::isPdfFile(current))
        cboImpr->setCurrentIndex(-1); // without a printer, files only when chosen on purpose
}

void frmSelImpr::aceptar()
{
    // The index is -1 only when the combo box is empty or CargarImpresoras left it with no
    // selection.
    if (cboImpr->currentIndex() < 0) {
        dialogs().info(QStringLiteral("ERROR"),
                       QStringLiteral("Debe tener instalada una impresora para poder utilizar el Sistema.\n"
                                      "El programa no se podrá ejecutar hasta que instale una impresora en este equipo.\n"
                                      "Presione 'Aceptar' para salir del programa"));
        // The dialog is closed before the run is asked to end; VerificarImpresora then sees
        // endRequested and stops its loop.
        done(QDialog::Rejected);
        RunControl::endRun();
        return;
    }
    Printers::setPreviewOn(chkVistaPrevia->isChecked());
    const QString selected = cboImpr->currentText();
    // The choice is matched by name against a fresh list. If the name is no longer listed, nothing
    // is stored, yet the dialog is still accepted.
    for (const PrinterEntry& printer : Printers::choices()) {
        if (printer.deviceName == selected) {
            Printers::setCurrent(printer);
            Settings::write(QString::fromLatin1(Settings::PrinterKey), printer.deviceName);
            Settings::write(QString::fromLatin1(Settings::DriverKey), printer.driverName);
            break;
        }
    }
    done(QDialog::Accepted);
}

// Without "&Cancelar" the dialog has no way out but a choice.
void frmSelImpr::reject()
{
    // In first-start mode, Esc is ignored until the run is ending.
    if (!cmdCancelar->isHidden() || RunControl::endRequested())
        CancelDialog::reject();
}

void frmSelImpr::closeEvent(QCloseEvent* event)
{
    // In first-start mode the close box does nothing; closing is allowed only after an accept or
    // when the run is ending.
    if (cmdCancelar->isHidden() && !RunControl::endRequested() && result() != QDialog::Accepted) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

namespace Global {

void VerificarImpresora(QWidget* parent)
{
    const QString key = QString::fromLatin1(Settings::PrinterKey);
    QString stored = Settings::read(key);
    // The dialog opens again for as long as no printer name is stored, unless the run is ending.
    while (stored.isEmpty()) {
        frmSelImpr dialog(parent);
        dialog.setFirstStart();
        dialog.exec();
        if (RunControl::endRequested())
            return;
        stored = Settings::read(key);
    }
    // A stored name that is no longer among the choices leaves the current printer as the system
    // default.
    for (const PrinterEntry& printer : Printers::choices())
        if (printer.deviceName == stored)
            Printers::setCurrent(printer);
}

} // namespace Global
