#pragma once
#include "ui/CancelDialog.h"

class QLabel;
class QListView;
class CompanyListModel;
class QPushButton;

// "Selección de Empresa": the company for the payment commands.
class frmSelec : public CancelDialog {
    Q_OBJECT
public:
    explicit frmSelec(QWidget* parent = nullptr);

    bool Cancelar = false;
    QListView* ListEmpresas; // each entry carries its company id under Qt::UserRole
    QLabel* Label1;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

private:
    void aceptar();

    CompanyListModel* companies_;
};
