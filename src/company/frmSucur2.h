#pragma once
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

// "Sucursales": the branches of the current company.
class frmSucur2 : public QWidget {
    Q_OBJECT
public:
    explicit frmSucur2(QWidget* parent = nullptr);

    QTableWidget* Grid1;
    QCheckBox* chkActiva;
    QPushButton* cmdAgregar;
    QPushButton* cmdBorrar;
    QPushButton* cmdModificar;
    QPushButton* cmdCerrar;

    // Refills the grid from the current company's branches.
    void Cargar();
    void Agregar();
    void Modificar();
    void Borrar();
    int selectedId() const;

    // Runs a branch dialog (tests replace it to drive the dialog).
    std::function<int(class frmAltaSucur&)> runDialog;

private:
    void rowSelected();
    void activeToggled(bool on);
    void selectId(int id);

    bool settingActive_ = false;
};
