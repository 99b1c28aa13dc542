#pragma once
#include "ui/CancelDialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Selección de Pagos Generados": a saved payment of the current company.
class frmSelecLiquid : public CancelDialog {
    Q_OBJECT
public:
    explicit frmSelecLiquid(QWidget* parent = nullptr);

    int Modo = 0;      // 1 new from a saved one, 2 deletion, 3 consultation
    int IdLiquid = 0;
    int Salida = 0;    // 1 accepted, 2 cancelled

    QListWidget* ListLiquid;
    QLineEdit* txtEmpleados;
    QLineEdit* txtRemun;
    QLabel* lbl05;
    QLineEdit* txtAPagar05;
    QLineEdit* txtApagarActa;
    QLineEdit* txtCred;
    QLineEdit* txtAPagarOtros;
    QLabel* lbl2;
    QLineEdit* txtApagar2;
    QLabel* lblTotal;
    QLabel* lblSubTotal;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;
    QPushButton* cmdExportar;

    // What the dialog does each time it becomes the active window.
    void Activar();
    void CargarLiquidaciones();
    void CargarLiquidacionesMax();
    // "Exportar Pagos...": the listed payments, and their branch lines, as
    // spreadsheet files.
    void exportarPagos();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFigures(int id);
    void addEntry(const QString& text, int id);
};
