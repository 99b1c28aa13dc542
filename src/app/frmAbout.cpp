/*
 * Builds the modal About dialog: a white background with the logo on the left, the title and
 * version in dark blue to its right, and a default Cerrar button that accepts the dialog.
 */
#include "app/frmAbout.h"

#include "base/Installation.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Acerca de %1").arg(QString::fromUtf8(Installation::AppTitle)));
    setModal(true);
    // autoFillBackground makes the window paint its palette's Window colour, which is set to white
    // here.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(QPixmap(QString::fromLatin1(Installation::LogoResource)));
    auto* title = new QLabel(QStringLiteral("Sistema Aportes Sindicales"), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font-family: Arial; font-size: 12pt; font-weight: bold;"));
    auto* version = new QLabel(QString::fromUtf8(Installation::VersionText), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font-family: Arial; font-size: 8.25pt; font-weight: bold;"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The logo spans the title and version rows, and column 1 takes all extra width so the text
    // stays beside the logo.
    layout->addWidget(logo, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(version, 1, 1, Qt::AlignTop);
    layout->addWidget(cmdCerrar, 2, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
}
