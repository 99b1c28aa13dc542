/*
 * Shows a frameless, fixed-size modal notice about the sending e-mail, with one preselected
 * sending method and an accept button. The constructor lays out the widgets in twips converted to
 * pixels, connects the radio button and the button to the public fields Metodo and OK, then checks
 * the method and makes sure a destination address is set. ask() builds a fresh dialog, runs it
 * modally and turns those two fields into its result.
 */
#include "app/frmMetodoEnvio.h"

#include "base/Twips.h"
#include "send/FederationAddress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

frmMetodoEnvio::frmMetodoEnvio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMetodoEnvio"));
    setModal(true);
    // The fixed size must be set before the centring at the end, which subtracts rect().center().
    setFixedSize(Twips::toPixels(4680, 1965));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Light));
    setPalette(colours);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width), Twips::toPixelsY(height));
    };
    Label1 = new QLabel(QStringLiteral("El envío de este correo electrónico permite realizar la correcta distribución de "
                                       "aportes de acuerdo a lo declarado por el contribuyente. La no recepción de este "
                                       "correo será motivo para realizar una fiscalización por parte de TALVEN"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = arial;
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette title = Label1->palette();
    // The notice text takes the active highlight colour of the palette as its text colour.
    title.setColor(QPalette::WindowText, title.color(QPalette::Active, QPalette::Highlight));
    Label1->setPalette(title);
    place(Label1, 210, 150, 4365, 1155);
    optMetodo1 = new QRadioButton(QStringLiteral("Envío por correo electrónico"), this);
    optMetodo1->setObjectName(QStringLiteral("optMetodo1"));
    optMetodo1->setFont(bold);
    place(optMetodo1, 240, 1440, 3525, 300);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    place(cmdAceptar, 3360, 1440, 1200, 375);

    // Metodo changes only through this handler, so it must be connected before the radio button is
    // checked below; otherwise Metodo would stay 0.
    connect(optMetodo1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Metodo = 1;
    });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        // OK becomes true only through this button; closing the dialog any other way leaves it
        // false, so ask() returns 0.
        OK = true;
        accept();
    });

    // Load: the one method chosen, and an address to send to.
    optMetodo1->setChecked(true);
    // The address is set here only when none is held yet; an existing one is left as it is.
    if (Global::CorreoTalven().isEmpty())
        Global::FijarCorreo();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

int frmMetodoEnvio::ask()
{
    frmMetodoEnvio dialog;
    dialog.exec();
    // Accepted with the only method checked gives 1; otherwise 0.
    return dialog.OK ? dialog.Metodo : 0;
}
