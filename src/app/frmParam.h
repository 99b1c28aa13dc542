#pragma once
#include "ui/CancelDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Shows the contribution percentage; its save command exists but is hidden.
class frmParam : public CancelDialog {
    Q_OBJECT
public:
    explicit frmParam(QWidget* parent = nullptr);

    QLineEdit* txtPorcentaje;
    QLineEdit* txtPorcentaje2;
    QLabel* lblPorcentaje2;
    QPushButton* cmdUpdate;
    QPushButton* cmdClose;

    // The hidden "&Grabar": refuses a zero percentage, else writes both.
    bool Grabar();
};
