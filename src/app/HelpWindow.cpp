/*
 * A top-level help browser with back, home and close buttons; showTopic loads a local page file
 * into it, or a notice naming the missing file, and then brings the window to the front.
 */
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ayuda - Sistema de Aportes Sindicales"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtAyuda"));
    // Links are not handed to the system's browser.
    browser_->setOpenExternalLinks(false);
    auto* back = new QPushButton(QStringLiteral("&Atrás"), this);
    auto* home = new QPushButton(QStringLiteral("&Inicio"), this);
    auto* close = new QPushButton(QStringLiteral("&Cerrar"), this);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(home, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window the same way the Cerrar button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(home);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(720, 560);
}

void HelpWindow::showTopic(const QString& entryFile)
{
    // A missing help file gives a page naming the path, escaped so that its characters are not
    // read as HTML.
    if (QFileInfo::exists(entryFile))
        browser_->setSource(QUrl::fromLocalFile(entryFile));
    else
        browser_->setHtml(QStringLiteral("<p>No se encuentran las páginas de ayuda (%1).</p>").arg(entryFile.toHtmlEscaped()));
    // raise and activateWindow bring a window that is already open but hidden behind others to the
    // front on every call.
    show();
    raise();
    activateWindow();
}
