#pragma once
#include "ui/CancelDialog.h"

class DatabaseMaintenance;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// Backup dialog: a volume list, a folder list (the volume's current folder
// with its parents above and its subfolders below), the target, "C&opiar".
class frmBackUp : public CancelDialog {
    Q_OBJECT
public:
    frmBackUp(DatabaseMaintenance& maintenance, QWidget* parent = nullptr);

    QComboBox* Drive1;
    QListWidget* Dir1;
    QLabel* Label1;
    QPushButton* cmdUpdate;
    QPushButton* cmdClose;

    // The volume of the application folder, its folder list there, and the
    // highlight moved on to BACKTLV.
    void prepare();
    // Shows a folder in the folder list, its first subfolder highlighted.
    void showFolder(const QString& folder);
    // The highlighted folder and the backup file path built from it.
    QString highlightedFolder() const;
    const QString& target() const { return target_; }

    // "C&opiar": the checks in order, then the copy; true when copied.
    bool copyToTarget();

private:
    void selectDrive(int index);
    void updateTarget();

    DatabaseMaintenance& maintenance_;
    QString currentFolder_;
    QString target_;
};
