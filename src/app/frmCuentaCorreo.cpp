/*
 * Edits the outgoing mail account in a modal dialog. The fields start from the given account.
 * Changing the security choice resets the port to that mode's default and enables the user and
 * password only when the mode signs on. validar checks the server and sender before Aceptar or
 * Probar proceeds. askMailAccount returns the edited account only when the dialog is accepted.
 * editarCuentaCorreo loads the stored account, shows the refusal notice when a review is due,
 * stores the result and makes the session sign on again.
 */
#include "app/frmCuentaCorreo.h"

#include "base/UserDialogs.h"
#include "ui/Widgets.h"
#include "send/MailAddress.h"
#include "send/MailSession.h"
#include "send/SmtpMailSession.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

frmCuentaCorreo::frmCuentaCorreo(const MailAccount& account, const QString& notice, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCuentaCorreo"));
    setWindowTitle(QStringLiteral("Cuenta de Correo Saliente"));
    setModal(true);
    auto* intro = new QLabel(QStringLiteral("Indique la cuenta con la que el sistema enviará los correos a TALVEN."), this);
    intro->setWordWrap(true);
    lblAviso = new QLabel(notice, this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lblAviso->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000"));
    // The warning line shows only when a notice was passed.
    lblAviso->setVisible(!notice.isEmpty());
    txtServidor = new QLineEdit(account.server, this);
    txtServidor->setObjectName(QStringLiteral("txtServidor"));
    txtPuerto = new QSpinBox(this);
    txtPuerto->setObjectName(QStringLiteral("txtPuerto"));
    // The port is limited to the valid TCP port range.
    txtPuerto->setRange(1, 65535);
    cboSeguridad = new QComboBox(this);
    cboSeguridad->setObjectName(QStringLiteral("cboSeguridad"));
    // The item order must follow MailAccount::Security, since indexes and values are cast into
    // each other.
    cboSeguridad->addItems({QStringLiteral("Ninguna"), QStringLiteral("STARTTLS"), QStringLiteral("TLS")});
    lblSeguridad = new QLabel(QStringLiteral("Con «Ninguna» la conexión no se cifra y el usuario y la contraseña no se "
                                             "envían nunca: elíjala solo para un servidor que no pide iniciar sesión. "
                                             "Para los demás use STARTTLS (puerto 587) o TLS (puerto 465)."),
                              this);
    lblSeguridad->setObjectName(QStringLiteral("lblSeguridad"));
    lblSeguridad->setWordWrap(true);
    txtUsuario = new QLineEdit(account.user, this);
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtClave = new QLineEdit(account.password, this);
    txtClave->setObjectName(QStringLiteral("txtClave"));
    txtClave->setEchoMode(QLineEdit::Password);
    txtRemitente = new QLineEdit(account.sender, this);
    txtRemitente->setObjectName(QStringLiteral("txtRemitente"));
    cmdProbar = Widgets::button(this, QStringLiteral("&Probar"), "cmdProbar");
    cmdAceptar = Widgets::button(this, QStringLiteral("&Aceptar"), "cmdAceptar");
    cmdAceptar->setDefault(true);
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");

    cboSeguridad->setCurrentIndex(int(account.security));
    txtPuerto->setValue(account.port);
    // The handler below is not yet connected, so the state of the user fields is set here
    // directly.
    seguridadCambiada(int(account.security));
    // Connected after filling, so that the stored port stays.
    connect(cboSeguridad, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Example: choosing TLS puts that mode's default port in the field and replaces whatever
        // was typed.
        txtPuerto->setValue(MailAccount::defaultPort(MailAccount::Security(index)));
        seguridadCambiada(index);
    });
    connect(cmdProbar, &QPushButton::clicked, this, &frmCuentaCorreo::probar);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        // The dialog closes only when validation passes; otherwise the focus is left on the faulty
        // field.
        if (validar())
            accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setCancelButton(cmdCancelar);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor de salida (SMTP):"), txtServidor);
    form->addRow(QStringLiteral("Puerto:"), txtPuerto);
    form->addRow(QStringLiteral("Seguridad:"), cboSeguridad);
    form->addRow(QString(), lblSeguridad);
    form->addRow(QStringLiteral("Usuario:"), txtUsuario);
    form->addRow(QStringLiteral("Contraseña:"), txtClave);
    form->addRow(QStringLiteral("Dirección del remitente:"), txtRemitente);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lblAviso);
    layout->addLayout(form);
    QHBoxLayout* row = Widgets::buttonRow({cmdAceptar, cmdCancelar});
    row->insertWidget(0, cmdProbar);
    layout->addLayout(row);
    // The width is set to 460, and the height is whatever the layout needs.
    resize(460, sizeHint().height());
}

void frmCuentaCorreo::seguridadCambiada(int index)
{
    // "Ninguna" never sends the user and password, so they cannot be typed.
    const bool signsOn = index != MailAccount::None;
    txtUsuario->setEnabled(signsOn);
    txtClave->setEnabled(signsOn);
}

MailAccount frmCuentaCorreo::account() const
{
    MailAccount account;
    account.server = txtServidor->text().trimmed();
    account.port = txtPuerto->value();
    account.security = MailAccount::Security(cboSeguridad->currentIndex());
    // With Ninguna, the user and password stay at MailAccount's defaults, whatever the disabled
    // fields still show.
    if (account.security != MailAccount::None) {
        account.user = txtUsuario->text().trimmed();
        // The password is not trimmed, since spaces may belong to it.
        account.password = txtClave->text();
    }
    account.sender = txtRemitente->text().trimmed();
    return account;
}

bool frmCuentaCorreo::validar()
{
    const QString server = txtServidor->text().trimmed();
    if (server.isEmpty()) {
        dialogs().warning(QStringLiteral("DATOS FALTANTES"), QStringLiteral("Debe indicar el servidor de salida (SMTP)."));
        txtServidor->setFocus();
        return false;
    }
    // Spaces and control characters inside the name are refused; any at the ends were already
    // trimmed.
    if (MailAddress::hasForbiddenCharacters(server)) {
        dialogs().warning(QStringLiteral("ERROR"),
                          QStringLiteral("El nombre del servidor no puede contener espacios ni caracteres de control."));
        txtServidor->setFocus();
        return false;
    }
    // No message is shown here for a refused sender; only the focus moves.
    if (!MailAddress::acceptEntered(txtRemitente->text().trimmed())) {
        txtRemitente->setFocus();
        return false;
    }
    return true;
}

void frmCuentaCorreo::probar()
{
    // The test uses the same checks as Aceptar, then the values exactly as they would be saved.
    if (!validar())
        return;
    const MailAccount probe = account();
    try {
        // A failed sign-on throws MailError, which ends in its message here while the dialog stays
        // open.
        SmtpMailSession::testSignOn(probe);
    } catch (const MailError& e) {
        dialogs().error(QStringLiteral("ERROR"),
                        QStringLiteral("No se pudo iniciar la sesión en el servidor de correo. -\r\nError No: %1\r\n"
                                       "Descripción: %2")
                            .arg(e.number)
                            .arg(e.description));
        return;
    }
    // The success text depends on whether the account signs on; with Ninguna only the connection
    // is reported.
    dialogs().info(QStringLiteral("INFORMACIÓN"),
                   probe.signsOn() ? QStringLiteral("El servidor de correo aceptó el usuario y la contraseña. No se "
                                                    "envió ningún mensaje.")
                                   : QStringLiteral("El servidor de correo aceptó la conexión. No se envió ningún "
                                                    "mensaje."));
}

bool askMailAccount(MailAccount& account, QWidget* parent, const QString& notice)
{
    frmCuentaCorreo dialog(account, notice, parent);
    // On cancel, the passed account is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    account = dialog.account();
    return true;
}

void editarCuentaCorreo(QWidget* parent)
{
    MailAccount account = MailAccount::load();
    // The refusal notice is shown only when the stored account is marked for review.
    const QString notice = account.reviewNeeded ? QString::fromUtf8(RefusedSignOnNotice) : QString();
    if (!askMailAccount(account, parent, notice))
        return;
    // Only an accepted dialog stores the account.
    account.store();
    mailSession().signedOn = false; // the next sending signs on with the new account
}
