#pragma once
#include "ui/CancelDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Printer selection: lists the installed printers and stores the choice.
class frmSelImpr : public CancelDialog {
    Q_OBJECT
public:
    explicit frmSelImpr(QWidget* parent = nullptr);

    // First start: no "&Cancelar", and the two-line label.
    void setFirstStart();

    QLabel* Label1;
    QComboBox* cboImpr;
    QCheckBox* chkVistaPrevia;
    QPushButton* cmdGrabar;
    QPushButton* cmdCancelar;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CargarImpresoras();
    void aceptar();
};

namespace Global {

// At start-up: makes the stored printer current, asking for one while none
// is stored; may end the run when no printer is installed.
void VerificarImpresora(QWidget* parent = nullptr);

} // namespace Global
