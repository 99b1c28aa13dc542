#pragma once
#include "ui/CancelDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Agregar Localidad": adds to the localities list a postal code it lacks,
// with the locality's name and its province.
class frmAltaLocalidad : public CancelDialog {
    Q_OBJECT
public:
    // digits: the postal code as the list keeps it.
    explicit frmAltaLocalidad(const QString& digits, QWidget* parent = nullptr);

    QString Localidad; // out: the added locality; empty when cancelled

    QLineEdit* txtCodigo; // read-only
    QLineEdit* txtLocalidad;
    QComboBox* cboProvincia; // each entry carries its idprovincia
    QPushButton* cmdAgregar;
    QPushButton* cmdCancelar;

    // Checks the entries and inserts the locality; false keeps the dialog open.
    bool Agregar();

    // For a well-formed postal code that found no locality: asks whether to
    // add it and, on yes, shows the dialog. Returns the added locality's
    // name, empty when nothing was added.
    static QString offer(const QString& typed, QWidget* parent);

private:
    QString digits_;
};
