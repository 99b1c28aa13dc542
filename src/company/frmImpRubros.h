#pragma once
#include "ui/CancelDialog.h"

class QPushButton;
class QRadioButton;

// "Impresión de Rubros": prints the category list by code or description.
class frmImpRubros : public CancelDialog {
    Q_OBJECT
public:
    explicit frmImpRubros(QWidget* parent = nullptr);

    QRadioButton* optCodigo;
    QRadioButton* optDescripcion;
    QPushButton* cmdConfiguracion;
    QPushButton* cmdImprimir;
    QPushButton* cmdCancelar;

    // Prints in the chosen order and hides the dialog.
    void Imprimir();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
