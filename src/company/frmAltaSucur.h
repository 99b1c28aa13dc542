#pragma once
#include "ui/CancelDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The branch dialog, "Sucursales": adds (Modo 1) or modifies (Modo 2) one
// branch; leaves Modo 3 when saved, 4 when cancelled.
class frmAltaSucur : public CancelDialog {
    Q_OBJECT
public:
    explicit frmAltaSucur(int modo, QWidget* parent = nullptr);

    int Modo = 1;
    int IdMatriz = 0;
    int IdSuc = 0;
    int Codigo = 0;
    QString Domicilio, CodPostal, Localidad;

    QLineEdit* txtCodigo;
    QLineEdit* txtDomicilio;
    QLineEdit* txtCodPostal;
    QComboBox* cboLocalidad;
    QPushButton* cmdGrabar;
    QPushButton* cmdCancelar;

    // The locality lookup of the postal-code field. offer: a well-formed code
    // that finds no locality may be added to the list.
    void BuscarLocalidad(bool offer = false);
    bool Grabar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
