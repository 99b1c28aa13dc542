#pragma once
#include <QDialog>
#include <QAbstractButton>
#include <QPointer>

class QAbstractButton;

// A dialog whose Esc key and close box act as its cancel button: the same
// handler runs, so the caller reads "cancelled" and nothing is taken as a choice.
class CancelDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The button whose click Esc and the close box stand for.
    void setCancelButton(QAbstractButton* button) { cancel_ = button; }

    void reject() override;

private:
    QPointer<QAbstractButton> cancel_;
    bool cancelling_ = false;
};
