#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// The sending dialog shown before the federation's e-mail goes out.
class frmMetodoEnvio : public QDialog {
    Q_OBJECT
public:
    explicit frmMetodoEnvio(QWidget* parent = nullptr);

    // A new dialog shown modally: the method chosen, 0 when not confirmed.
    static int ask();

    bool OK = false;  // the user accepted
    int Metodo = 0;   // 1: by e-mail, the only method offered

    QLabel* Label1;
    QRadioButton* optMetodo1;
    QPushButton* cmdAceptar;
};
