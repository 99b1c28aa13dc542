/*
 * Implements the mail session's prompts with Qt windows parented to the active window. These are
 * the account dialog, a compose dialog that hands back the edited recipient, subject and text, and
 * a modal progress dialog that keeps the interface alive while the work runs on its own thread.
 */
#include "app/MailWindows.h"

#include "app/frmCuentaCorreo.h"
#include "send/MailAddress.h"
#include "ui/CancelDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

void MailWindows::install()
{
    // The static instance lives until the program ends, so the pointer handed to the session stays
    // valid.
    static MailWindows windows;
    setMailPrompts(&windows);
}

bool MailWindows::askAccount(MailAccount& account, const QString& notice)
{
    return askMailAccount(account, QApplication::activeWindow(), notice);
}

void MailWindows::wait(const QString& label, const std::function<void()>& work, const std::function<void()>& cancel)
{
    // The work runs on a new thread, which unique_ptr deletes only after wait() below returns.
    std::unique_ptr<QThread> worker(QThread::create(work));
    QProgressDialog progress(label, QStringLiteral("Cancelar"), 0, 0, QApplication::activeWindow());
    progress.setObjectName(QStringLiteral("frmEnviando"));
    progress.setWindowTitle(QStringLiteral("Correo Electrónico"));
    // ApplicationModal blocks input to every other window while the work runs.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancel only calls the given cancel function; the loop keeps running until the thread
    // finishes.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { cancel(); });
    worker->start();
    progress.show();
    // If the work finished before this point, finished was already emitted and no quit would come,
    // so the loop is skipped.
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
}

bool MailWindows::confirmMessage(QString& recipient, QString& subject, QString& text)
{
    CancelDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmRedactar"));
    dialog.setWindowTitle(QStringLiteral("Mensaje de correo electrónico"));
    dialog.setModal(true);
    auto* to = new QLineEdit(recipient, &dialog);
    to->setObjectName(QStringLiteral("txtPara"));
    auto* about = new QLineEdit(subject, &dialog);
    about->setObjectName(QStringLiteral("txtAsunto"));
    auto* body = new QPlainTextEdit(&dialog);
    body->setObjectName(QStringLiteral("txtMensaje"));
    body->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The editor works with LF line ends, so CR LF pairs become LF for editing.
    body->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Para:"), to);
    form->addRow(QStringLiteral("Asunto:"), about);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* sendButton = buttons->addButton(QStringLiteral("Enviar"), QDialogButtonBox::AcceptRole);
    sendButton->setObjectName(QStringLiteral("cmdEnviar"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancelar"));
    // Send closes the dialog only when the trimmed recipient passes MailAddress::acceptEntered;
    // otherwise the dialog stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (MailAddress::acceptEntered(to->text().trimmed()))
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.setCancelButton(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(body);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    recipient = to->text().trimmed();
    subject = about->text();
    // Lines go out ending in CR LF, as composed.
    text = body->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return true;
}
