#pragma once
#include <QObject>

// The active child window's access keys win over the main menu's: Alt and a
// letter that a button or a labelled field of the child window claims acts
// there; any other letter (and F10 or Alt alone) still reaches the menu.
class AccessKeys : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
