#pragma once
#include "ui/CancelDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

// "Selección de Empresa": the company for the payment commands.
class frmSelec : public CancelDialog {
    Q_OBJECT
public:
    explicit frmSelec(QWidget* parent = nullptr);

    bool Cancelar = false;
    QListWidget* ListEmpresas;
    QLabel* Label1;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

private:
    void aceptar();
};
