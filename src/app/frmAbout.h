/*
 * Declares the About dialog and exposes its Cerrar button.
 */
#pragma once
#include <QDialog>

class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QPushButton* cmdCerrar;
};
