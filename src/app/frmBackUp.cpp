/*
 * Lets the user pick a folder on a mounted volume and copies the database there as a backup.
 * Choosing a volume or double-clicking a folder rebuilds the folder list through showFolder, and
 * each change of highlight rebuilds the target path and its label through updateTarget. prepare
 * opens on the application folder's volume and highlights the backup folder. Copiar runs the
 * checks in copyToTarget and accepts the dialog only when the maintenance copy succeeds.
 */
#include "app/frmBackUp.h"
#include "ui/Widgets.h"

#include "base/AppFolder.h"
#include "base/BusyCursor.h"
#include "base/Installation.h"
#include "base/UserDialogs.h"
#include "data/Database.h"
#include "data/DatabaseMaintenance.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

// Each folder row keeps its full path in this role, while the shown text is indented.
const int PathRole = Qt::UserRole;

// The folder a volume shows first: the application folder on its own
// volume, the root elsewhere.
QString currentFolderOf(const QString& root)
{
    // Example: with the application in /home/u/app on the volume rooted at /, choosing / shows
    // /home/u/app, while choosing /media/usb shows /media/usb.
    const QString app = QDir::cleanPath(AppFolder::path());
    if (QStorageInfo(app).rootPath() == root)
        return app;
    return root;
}

} // namespace

frmBackUp::frmBackUp(DatabaseMaintenance& maintenance, QWidget* parent)
    : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), maintenance_(maintenance)
{
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("Copia de Seguridad"));
    setModal(true);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    // Invalid volumes are skipped; each entry shows its root and file system type and keeps the
    // root as its data.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        Drive1->addItem(QStringLiteral("%1  [%2]").arg(volume.rootPath(), QString::fromUtf8(volume.fileSystemType())),
                        volume.rootPath());
    }
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    cmdUpdate = Widgets::button(this, QStringLiteral("C&opiar"), "cmdUpdate");
    cmdClose = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdClose");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1);
    layout->addWidget(Label1);
    layout->addLayout(Widgets::buttonRow({cmdUpdate, cmdClose}));
    setFixedSize(420, 360);

    connect(Drive1, &QComboBox::activated, this, &frmBackUp::selectDrive);
    connect(Dir1, &QListWidget::currentRowChanged, this, &frmBackUp::updateTarget);
    connect(Dir1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { showFolder(item->data(PathRole).toString()); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        if (copyToTarget())
            accept();
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    setCancelButton(cmdClose);
}

void frmBackUp::prepare()
{
    const QString root = QStorageInfo(AppFolder::path()).rootPath();
    const int index = Drive1->findData(root);
    // When the application folder's root is not in the list, that folder is shown directly.
    if (index >= 0) {
        Drive1->setCurrentIndex(index);
        selectDrive(index);
    } else {
        showFolder(AppFolder::path());
    }
    // Step the highlight through the subfolders until it rests on BACKTLV.
    for (int row = Dir1->currentRow(); row >= 0 && row < Dir1->count(); ++row) {
        const QString name = QFileInfo(Dir1->item(row)->data(PathRole).toString()).fileName();
        // The name is upper-cased and only needs to contain the constant, so case and surrounding
        // characters do not matter.
        if (name.toUpper().contains(QString::fromLatin1(Installation::BackupFolder))) {
            Dir1->setCurrentRow(row);
            break;
        }
    }
}

void frmBackUp::selectDrive(int index)
{
    BusyCursor busy;
    const QString root = Drive1->itemData(index).toString();
    const QStorageInfo volume(root);
    // A volume that vanished, is not ready or whose root is gone gets a message, and the list is
    // left as it was.
    if (!volume.isValid() || !volume.isReady() || !QDir(root).exists()) {
        busy.release();
        dialogs().info(QStringLiteral("ERROR"), QStringLiteral("El dispositivo no está listo."));
        return;
    }
    showFolder(currentFolderOf(root));
}

void frmBackUp::showFolder(const QString& folder)
{
    currentFolder_ = QDir::cleanPath(folder);
    Dir1->clear();
    // Parents from the root down, then the folder itself, then its subfolders.
    QStringList chain;
    // Walks up with cdUp to the root, prepending each level, so chain runs from the root down to
    // the folder itself.
    for (QDir dir(currentFolder_);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, Dir1);
        item->setData(PathRole, path);
        ++depth;
    }
    const QStringList subfolders =
        QDir(currentFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, Dir1);
        item->setData(PathRole, QDir(currentFolder_).filePath(name));
    }
    // Example: for /home/u with subfolders a and b, the rows are /, home, u, a, b; chain holds 3
    // entries, so row 3 (a) is highlighted, or row 2 (u) when there are no subfolders.
    Dir1->setCurrentRow(subfolders.isEmpty() ? int(chain.size()) - 1 : int(chain.size()));
    updateTarget();
}

QString frmBackUp::highlightedFolder() const
{
    const QListWidgetItem* item = Dir1->currentItem();
    return item ? item->data(PathRole).toString() : QString();
}

void frmBackUp::updateTarget()
{
    const QString folder = highlightedFolder();
    // With no highlighted row the target is empty, and copyToTarget refuses an empty target.
    target_ = folder.isEmpty() ? QString() : folder + u'/' + QString::fromLatin1(Installation::DatabaseFile);
    // A root folder such as / already ends in a slash, so joining it with the file name would give
    // a double slash.
    target_.replace(QStringLiteral("//"), QStringLiteral("/"));
    Label1->setText(QDir::toNativeSeparators(target_));
}

bool frmBackUp::copyToTarget()
{
    if (target_.isEmpty()) {
        dialogs().warning(QStringLiteral("INFORMACIÓN"), QStringLiteral("Debe seleccionar una carpeta donde guardar la copia."));
        return false;
    }
    // Both paths are cleaned first, so a trailing slash or dot segment cannot hide the application
    // folder.
    if (QDir::cleanPath(highlightedFolder()) == QDir::cleanPath(AppFolder::path())) {
        dialogs().error(QStringLiteral("ERROR"), QStringLiteral("El origen y destino no pueden ser iguales."));
        return false;
    }
    // The volume that holds the target; a read-only one stands for a CD-ROM.
    const QStorageInfo volume(highlightedFolder());
    if (volume.isValid() && volume.isReadOnly()) {
        dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("No se puede grabar en un CD ROM"));
        return false;
    }
    if (!volume.isValid() || !volume.isReady()) {
        dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("El dispositivo no está listo."));
        return false;
    }
    // The free space must hold at least the database file's current size.
    if (volume.bytesAvailable() < QFileInfo(Database::filePath()).size()) {
        dialogs().info(QStringLiteral("INFORMACIÓN"),
                       QStringLiteral("No hay espacio suficiente en la unidad seleccionada para guardar la base de datos."));
        return false;
    }
    return maintenance_.copyTo(target_);
}
