/*
 * Shows a small modal dialog that prints the category list, sorted by code or by description, to
 * the output chosen through PrintOutput. The sort choice lives in a file-level flag kept in step
 * with the description button, so it carries over from one dialog to the next. Imprimir reads the
 * rows under guarded, writes them through PageWriter and printCategories, and handles each kind of
 * failure in its own way. Double-clicking either sort button checks it and prints at once.
 */
#include "company/frmImpRubros.h"
#include "ui/Widgets.h"

#include "base/BusyCursor.h"
#include "ui/Printers.h"
#include "ui/WindowGuard.h"
#include "ui/frmSelImpr.h"
#include "data/ReferenceLists.h"
#include "print/CategoryList.h"
#include "print/PageSurface.h"
#include "ui/PrintOutput.h"
#include "print/PrintError.h"
#include "base/UserDialogs.h"
#include "print/PageWriter.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The chosen order outlives each showing of the dialog.
bool byDescription = false;
} // namespace

frmImpRubros::frmImpRubros(QWidget* parent) : CancelDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmImpRubros"));
    setWindowTitle(QStringLiteral("Impresión de Rubros"));
    setModal(true);
    optCodigo = new QRadioButton(QStringLiteral("Ordenado por Código"), this);
    optCodigo->setObjectName(QStringLiteral("optCodigo"));
    optDescripcion = new QRadioButton(QStringLiteral("Ordenado por Descripción"), this);
    optDescripcion->setObjectName(QStringLiteral("optDescripcion"));
    (byDescription ? optDescripcion : optCodigo)->setChecked(true);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    cmdConfiguracion = Widgets::button(this, QStringLiteral("Confi&guración"), "cmdConfiguracion");
    cmdImprimir = Widgets::button(this, QStringLiteral("&Imprimir"), "cmdImprimir");
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");
    auto* buttons = Widgets::buttonRow({cmdImprimir, cmdCancelar});
    buttons->insertWidget(0, cmdConfiguracion);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(optCodigo);
    layout->addWidget(optDescripcion);
    layout->addWidget(rule);
    layout->addWidget(new QLabel(QStringLiteral("El siguiente informe saldrá por impresora"), this));
    layout->addLayout(buttons);

    // Only the description button is watched. The two buttons share a parent and exclude each
    // other, so checking the code button unchecks description and sets the flag back to false.
    connect(optDescripcion, &QRadioButton::toggled, this, [](bool on) { byDescription = on; });
    connect(cmdConfiguracion, &QPushButton::clicked, this, [this] {
        frmSelImpr dialog(this);
        dialog.exec();
    });
    connect(cmdImprimir, &QPushButton::clicked, this, &frmImpRubros::Imprimir);
    // Cancel hides the dialog rather than closing it, then gives focus back to the parent window.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        hide();
        if (parentWidget())
            parentWidget()->activateWindow();
    });
    setCancelButton(cmdCancelar);
    optCodigo->installEventFilter(this);
    optDescripcion->installEventFilter(this);
}

// For a 1920x1080 screen at the origin and a 400x200 frame, the screen centre is (960,540) and
// QRect(0,0,400,200).center() is (199,99), so the frame moves to (761,441).
void frmImpRubros::showEvent(QShowEvent* event)
{
    // Centred here, once the layout has given the dialog its size; move()
    // places the frame, so the frame's size is what is centred.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QRect(QPoint(0, 0), frameGeometry().size()).center());
    CancelDialog::showEvent(event);
}

bool frmImpRubros::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on either sort button selects that order and prints straight away; returning
    // true keeps the button itself from handling the event.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == optCodigo || watched == optDescripcion)) {
        static_cast<QRadioButton*>(watched)->setChecked(true);
        Imprimir();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmImpRubros::Imprimir()
{
    QList<Category> rows;
    // The title lambda captures rows by reference, so whenever it is called it sees the rows read
    // below, not the empty list of this point; it yields e.g. "Rubros 1 de N", the zero-based
    // document index plus one over the page count categoryPages gives for rows.size().
    PrintOutput output(QStringLiteral("Listado de Códigos de Rubros"), [&rows](int document) {
        return QStringLiteral("Rubros %1 de %2").arg(document + 1).arg(categoryPages(int(rows.size())));
    });
    // Without a folder nothing is printed; the dialog stays for another try.
    if (!output.start())
        return;
    BusyCursor busy;
    // The flag passed is true when ordering by code. On a database error the busy cursor is
    // released before the message is shown, and the dialog stays open.
    const bool read = guarded([&] { rows = ReferenceLists::categoriesForList(!byDescription); },
                              [&busy](const DbError& e) {
                                  busy.release();
                                  showDataError(e);
                              });
    if (!read)
        return;
    PageWriter page(output.surface());
    try {
        printCategories(page, rows);
    } catch (const PrintCancelled&) {
        page.endAfterError();
        busy.release();
        dialogs().info(QStringLiteral("INFORMACIÓN"), QString::fromUtf8(PrintCancelledText));
        return;
    } catch (const PrintError& e) {
        // A write error also hides the dialog, but the error is reported only for PDF output.
        page.endAfterError();
        busy.release();
        // A file that could not be written is said: no other message would tell.
        if (output.toPdf())
            showPrintError(false, e.number(), e.description());
        hide();
        return;
    } catch (const std::exception&) {
        // A failure ends the document being printed and stops the list.
        page.endAfterError();
        hide();
        return;
    }
    // On success the cursor is released before hiding, and only PDF output reports the folder line
    // afterwards.
    busy.release();
    hide();
    if (output.toPdf())
        dialogs().info(QStringLiteral("INFORMACIÓN"), output.folderLine());
}
