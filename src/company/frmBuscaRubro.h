#pragma once
#include "ui/CancelDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Búsqueda de Rubros": finds categories among the company window's list
// and selects the chosen one there.
class frmBuscaRubro : public CancelDialog {
    Q_OBJECT
public:
    frmBuscaRubro(QComboBox* categories, QWidget* parent = nullptr);

    QLineEdit* txtBuscar;
    QPushButton* cmdBuscar;
    QPushButton* cmdCancelar;
    QTableWidget* grdRubros;
    QLabel* lblAyuda;

    void Buscar();
    void Elegir(int row);

private:
    QComboBox* categories_;
};
