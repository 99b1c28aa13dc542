/*
 * Shows the contribution percentages read from Parameters; only the first is visible, and it is
 * read-only. The second percentage and the save button are built but hidden, and Salir simply
 * accepts the dialog. Grabar, reached through the hidden button, refuses a zero or unreadable
 * value in either field and writes both. When it fails, the dialog stays open.
 */
#include "app/frmParam.h"
#include "ui/Widgets.h"

#include "base/UserDialogs.h"
#include "ui/WindowGuard.h"
#include "data/Parameters.h"
#include "ui/Fields.h"
#include "util/Money.h"
#include "ui/NumericFields.h"
#include "util/NumericText.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmParam::frmParam(QWidget* parent) : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmParam"));
    setWindowTitle(QStringLiteral("Porcentaje de Aporte"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* label = new QLabel(QStringLiteral("Aporte TALVEN "), panel);
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font-weight: bold;"));
    txtPorcentaje = new QLineEdit(panel);
    txtPorcentaje->setObjectName(QStringLiteral("txtPorcentaje"));
    txtPorcentaje->setAlignment(Qt::AlignRight);
    txtPorcentaje->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    Fields::readOnly(txtPorcentaje, true);
    lblPorcentaje2 = new QLabel(QStringLiteral("Aporte 2% Art. 100"), panel);
    txtPorcentaje2 = new QLineEdit(panel);
    txtPorcentaje2->setObjectName(QStringLiteral("txtPorcentaje2"));
    txtPorcentaje2->setAlignment(Qt::AlignRight);
    // Although hidden, this field is still loaded and still checked by Grabar.
    lblPorcentaje2->hide();
    txtPorcentaje2->hide();
    auto* grid = new QGridLayout(panel);
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtPorcentaje, 0, 1);
    grid->addWidget(lblPorcentaje2, 1, 0);
    grid->addWidget(txtPorcentaje2, 1, 1);

    cmdUpdate = Widgets::button(this, QStringLiteral("&Grabar"), "cmdUpdate");
    cmdUpdate->hide();
    cmdClose = Widgets::button(this, QStringLiteral("&Salir"), "cmdClose");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(Widgets::buttonRow({cmdUpdate, cmdClose}));

    // The zero text is formatted once and captured by value in each field's handler; the handler's
    // context is the field itself.
    const QString zero = Money().format(QStringLiteral("0.00"));
    for (QLineEdit* field : {txtPorcentaje, txtPorcentaje2}) {
        Fields::decimalKeys(field);
        connect(field, &QLineEdit::textChanged, field, [field, zero] { Global::ValorSiVacio(field, zero); });
    }
    // Salir accepts rather than rejects, so exec reports acceptance even when nothing was saved.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // No "&Cancelar" here: Esc is "&Salir".
    setCancelButton(cmdClose);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful save; a refusal leaves it open with focus on
        // the failing field.
        if (Grabar())
            accept();
    });

    const Parametros row = Parameters::read();
    txtPorcentaje->setText(formatNumber(row.porcentaje, QStringLiteral("0.00")));
    txtPorcentaje2->setText(formatNumber(row.porcentaje2, QStringLiteral("0.00")));
}

bool frmParam::Grabar()
{
    for (QLineEdit* field : {txtPorcentaje, txtPorcentaje2}) {
        // Text that Money::fromText cannot read is replaced by Money() and then checked in the
        // same way as a typed zero. Both fields are tested, the hidden one included.
        if (Money::fromText(field->text()).value_or(Money()).isZero()) {
            dialogs().error(QStringLiteral("ERROR DE DATOS"), QStringLiteral("El porcentaje no puede ser 0"));
            field->setFocus();
            return false;
        }
    }
    // The texts with a point read as numbers; neither is zero here.
    const Parametros written{Global::ComaAPunto(txtPorcentaje->text()).toDouble(),
                             Global::ComaAPunto(txtPorcentaje2->text()).toDouble()};
    // A failed write gives false, which keeps the dialog open.
    return guarded([&] { Parameters::write(written); });
}
