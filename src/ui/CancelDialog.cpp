#include "ui/CancelDialog.h"

#include <QAbstractButton>

void CancelDialog::reject()
{
    if (!cancelling_ && cancel_ && cancel_->isEnabled()) {
        // The button's own handler usually ends in reject(): let that one close.
        cancelling_ = true;
        cancel_->click();
        cancelling_ = false;
        if (!isVisible())
            return;
    }
    QDialog::reject();
}
