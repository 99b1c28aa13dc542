/*
 * Implements the UserDialogs calls with Qt's message, input and file boxes. The boxes have Spanish
 * captions and are placed over the active modal widget or window. Each call runs its box modally
 * and returns the answer; a cancelled box gives false or an empty string.
 */
#include "ui/QtUserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* owner()
{
    // The modal widget comes first, so a box opened from a dialog stays above that dialog. The
    // result is null when no window is active.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: return QMessageBox::NoIcon;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

// Keeps the box as wide as its title needs: a window manager cuts the title
// of a narrow box short ("ERR...ATOS"), and the title names the event.
void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    // The frame's font may be larger than ours, and its buttons take room.
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) * 3 / 2 + 100;
    // The spacer sits in a new bottom row that spans every column, so it widens the box without
    // adding height.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Qt's own file box with Spanish captions; the chosen path, or empty when cancelled.
QString runFileBox(QFileDialog& box, const QString& accept, const QString& lookIn, const QString& name,
                   const QString& initialName, const QString& defaultSuffix)
{
    // Qt's own box is used because the label texts below would not apply to a native dialog.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setLabelText(QFileDialog::Accept, accept);
    box.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    box.setLabelText(QFileDialog::LookIn, lookIn);
    box.setLabelText(QFileDialog::FileName, name);
    box.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    box.setDefaultSuffix(defaultSuffix);
    if (!initialName.isEmpty())
        box.selectFile(initialName);
    // A cancelled box, or one accepted with nothing selected, gives the empty string.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(box.selectedFiles().first());
}

} // namespace

void QtUserDialogs::message(MessageIcon icon, const QString& title, const QString& text)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, owner());
    // Our messages are plain text; some quote a file's name or contents,
    // which must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    // The button is renamed after the box is built, so Qt's standard Ok role and its keys still
    // apply.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    fitTitle(box);
    box.exec();
}

bool QtUserDialogs::question(const QString& title, const QString& text, DefaultAnswer preset)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // Enter takes the preset answer, while Esc always answers No.
    box.setDefaultButton(preset == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    fitTitle(box);
    return box.exec() == QMessageBox::Yes;
}

QString QtUserDialogs::input(const QString& title, const QString& prompt, const QString& defaultText,
                             const QPoint& position)
{
    QInputDialog box(owner());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("Aceptar"));
    box.setCancelButtonText(QStringLiteral("Cancelar"));
    // A negative coordinate leaves the box where Qt places it.
    if (position.x() >= 0 && position.y() >= 0)
        box.move(position);
    // A cancelled box and an accepted empty text both return an empty string.
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue();
}

QString QtUserDialogs::openFile(const QString& title, const QString& folder, const QString& filter,
                                const QString& initialName, const QString& defaultSuffix)
{
    QFileDialog box(owner(), title, folder, filter);
    box.setFileMode(QFileDialog::ExistingFile);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    return runFileBox(box, QStringLiteral("Abrir"), QStringLiteral("Buscar en:"), QStringLiteral("Nombre:"), initialName,
                      defaultSuffix);
}

QString QtUserDialogs::chooseFolder(const QString& title, const QString& folder)
{
    QFileDialog box(owner(), title, folder);
    box.setFileMode(QFileDialog::Directory);
    // Only folders are listed, and the chosen path is a folder.
    box.setOption(QFileDialog::ShowDirsOnly);
    return runFileBox(box, QStringLiteral("Elegir"), QStringLiteral("Buscar en:"), QStringLiteral("Carpeta:"), {}, {});
}

QString QtUserDialogs::saveFile(const QString& title, const QString& folder, const QString& filter,
                                const QString& initialName, const QString& defaultSuffix)
{
    QFileDialog box(owner(), title, folder, filter);
    // A name that does not exist yet can be chosen, so a new file can be saved.
    box.setFileMode(QFileDialog::AnyFile);
    box.setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks about replacing, through the dialogs seam.
    box.setOption(QFileDialog::DontConfirmOverwrite);
    return runFileBox(box, QStringLiteral("Guardar"), QStringLiteral("Guardar en:"), QStringLiteral("Nombre:"),
                      initialName, defaultSuffix);
}
