#pragma once
#include "send/MailAccount.h"

#include "ui/CancelDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The outgoing mail account: asked at the first sending, again after the
// server refused the sign-on or when no password is at hand, and from the
// menu "Cuenta de Correo Saliente...". "Probar" signs on and sends nothing.
class frmCuentaCorreo : public CancelDialog {
    Q_OBJECT
public:
    // notice: why the account is shown (empty: nothing to say).
    explicit frmCuentaCorreo(const MailAccount& account, const QString& notice = QString(), QWidget* parent = nullptr);

    // The account as the fields hold it; no user nor password with "Ninguna".
    MailAccount account() const;

    QLabel* lblAviso;
    QLineEdit* txtServidor;
    QSpinBox* txtPuerto;
    QComboBox* cboSeguridad;
    QLabel* lblSeguridad;
    QLineEdit* txtUsuario;
    QLineEdit* txtClave;
    QLineEdit* txtRemitente;
    QPushButton* cmdProbar;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

private:
    bool validar();
    void probar();
    void seguridadCambiada(int index);
};

// Shows the account dialog filled with account; true and the new values
// when accepted. The caller stores them.
bool askMailAccount(MailAccount& account, QWidget* parent = nullptr, const QString& notice = QString());

// The menu command: shows the stored account, stores it when accepted.
void editarCuentaCorreo(QWidget* parent);
