/*
 * Builds the main MDI window: its menu, a cover picture kept behind every child window, and the
 * commands that choose a company and a saved payment before opening, consulting or deleting
 * payments. buildMenu registers each action by object name in entries_, which Operar and menuEntry
 * later look up, so it must run before either is used. Payment commands go through
 * openPaymentWindow, which the constructor points either at frmNuevaLiquidExtra or at
 * openPeriodPayment. The cover's geometry follows the viewport through the event filter, and the
 * window refills the screen whenever it is left in the normal state.
 */
#include "app/frmPadre.h"
#include "ui/AccessKeys.h"

#include "base/AppFolder.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "app/HelpWindow.h"
#include "base/Installation.h"
#include "app/OutsidePrograms.h"
#include "base/RunControl.h"
#include "base/UserDialogs.h"
#include "ui/WindowGuard.h"
#include "app/frmAbout.h"
#include "app/frmBackUp.h"
#include "app/frmSelec.h"
#include "app/frmSelecLiquid.h"
#include "base/BusyCursor.h"
#include "company/frmEmpr.h"
#include "company/frmImpRubros.h"
#include "company/frmSucur2.h"
#include "data/Companies.h"
#include "data/DatabaseMaintenance.h"
#include "data/Payments.h"
#include "ui/frmSelImpr.h"
#include "period/frmNuevaLiquid.h"
#include "app/frmTapa.h"
#include "ui/FontWarmUp.h"
#include "send/Correo.h"
#include "app/frmCuentaCorreo.h"
#include "app/frmMetodoEnvio.h"
#include "app/frmParam.h"
#include "acts/frmNuevaLiquidExtra.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>

frmPadre::frmPadre(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPadre"));
    setWindowTitle(QString::fromUtf8(Installation::MainCaption));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setBackground(QBrush(QColor(192, 192, 192)));
    // The viewport's resize events reach eventFilter, which keeps the cover the size of the
    // viewport.
    mdi_->viewport()->installEventFilter(this);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The cover stays behind every other child window.
        if (sub && sub == coverWindow_)
            coverWindow_->lower();
    });
    // The maintenance object gets two hooks: one closes the child windows, the other enables the
    // database commands again.
    maintenance_ = std::make_unique<DatabaseMaintenance>(DatabaseMaintenance::Hooks{
        [this] { closeChildWindows(); }, [this] { Operar(true); }});
    buildMenu();
    AccessKeys::install();
    // frmNuevaLiquid reaches the sending dialog through this pointer; it yields 1 when accepted
    // and 0 otherwise.
    frmNuevaLiquid::PedirMetodoEnvio = &frmMetodoEnvio::ask;
    // Acts payments pass their five mode and id fields to frmNuevaLiquidExtra::open; every other
    // request goes to openPeriodPayment.
    openPaymentWindow = [this](const PaymentWindowRequest& request) {
        if (request.acts)
            frmNuevaLiquidExtra::open(mdi_, {request.ModoConsulta, request.ModoAltaNueva, request.ModoAltaVieja,
                                             request.IdLiquid, request.IdOldLiquid});
        else
            openPeriodPayment(request);
    };
}

frmPadre::~frmPadre() = default;

const QStringList& frmPadre::operarEntries()
{
    // Every name here must have been registered by buildMenu, because Operar dereferences
    // entries_.value(name), which is null for an unknown name. mnuRestaurar is left out, so
    // restoring stays possible while the database is missing.
    static const QStringList names = {
        QStringLiteral("mnuBackUP"),        QStringLiteral("mnuBorrarLiq"),      QStringLiteral("mnuCompactar"),
        QStringLiteral("mnuConsultaLiquid"), QStringLiteral("mnuEmpresas"),      QStringLiteral("mnuLiquidaciones"),
        QStringLiteral("mnuNuevaDeAnterior"), QStringLiteral("mnuNuevaLiquid"),  QStringLiteral("mnuParametros"),
        QStringLiteral("ImpRubros"),        QStringLiteral("mnuSelImpresora"),   QStringLiteral("mnuEmailTlv"),
        QStringLiteral("mnuCalculadora"),   QStringLiteral("mnuNotePad"),        QStringLiteral("mnuCuentaCorreo")};
    return names;
}

QAction* frmPadre::addEntry(QMenu* menu, const QString& caption, const QString& name)
{
    // A null menu puts the action straight on the menu bar.
    QAction* action = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    action->setObjectName(name);
    entries_.insert(name, action);
    return action;
}

QMenu* frmPadre::addSubmenu(QMenu* parentMenu, const QString& caption, const QString& name)
{
    QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The submenu's own action is stored under the same name, so disabling it through Operar
    // disables the whole submenu.
    menu->menuAction()->setObjectName(name);
    entries_.insert(name, menu->menuAction());
    return menu;
}

void frmPadre::buildMenu()
{
    QAction* companies = addEntry(nullptr, QStringLiteral("Datos &Empresas"), QStringLiteral("mnuEmpresas"));

    QMenu* payments = addSubmenu(nullptr, QStringLiteral("&Generar Pagos"), QStringLiteral("mnuLiquidaciones"));
    QMenu* newPaymentMenu = addSubmenu(payments, QStringLiteral("&Generar Nuevo Pago"), QStringLiteral("mnuNuevaLiquid"));
    QAction* periodPayment = addEntry(newPaymentMenu, QStringLiteral("&Pago Periodo"), QStringLiteral("mnu_LiquidNormal"));
    QAction* actsPayment = addEntry(newPaymentMenu, QStringLiteral("&Pago Actas"), QStringLiteral("mnu_LiquidExtra"));
    QAction* fromSaved = addEntry(payments, QStringLiteral("Generar a &partir de Pago Anterior"), QStringLiteral("mnuNuevaDeAnterior"));
    payments->addSeparator();
    QAction* deletion = addEntry(payments, QStringLiteral("&Eliminación de Pagos"), QStringLiteral("mnuBorrarLiq"));
    payments->addSeparator();
    QAction* consult = addEntry(payments, QStringLiteral("&Consultas"), QStringLiteral("mnuConsultaLiquid"));

    QMenu* tools = addSubmenu(nullptr, QStringLiteral("&Utilidades"), QStringLiteral("mnuUtiles"));
    QAction* categories = addEntry(tools, QStringLiteral("&Impresión de Rubros"), QStringLiteral("ImpRubros"));
    QAction* percentages = addEntry(tools, QStringLiteral("Parámetros de Aportes"), QStringLiteral("mnuParametros"));
    QAction* federationMail = addEntry(tools, QStringLiteral("Correo Electrónico TALVEN"), QStringLiteral("mnuEmailTlv"));
    QAction* mailAccount = addEntry(tools, QStringLiteral("Cuenta de Correo Saliente..."), QStringLiteral("mnuCuentaCorreo"));
    QAction* printer = addEntry(tools, QStringLiteral("Selección de Impresora"), QStringLiteral("mnuSelImpresora"));
    tools->addSeparator();
    QAction* backup = addEntry(tools, QStringLiteral("&Generar Copia de Seguridad"), QStringLiteral("mnuBackUP"));
    QAction* restoring = addEntry(tools, QStringLiteral("&Restaurar Datos desde Copia de Seguridad"), QStringLiteral("mnuRestaurar"));
    QAction* compacting = addEntry(tools, QStringLiteral("C&ompactar base de datos"), QStringLiteral("mnuCompactar"));
    tools->addSeparator();
    QAction* calculator = addEntry(tools, QStringLiteral("Calc&uladora"), QStringLiteral("mnuCalculadora"));
    QAction* editor = addEntry(tools, QStringLiteral("Block de Notas"), QStringLiteral("mnuNotePad"));

    QMenu* help = addSubmenu(nullptr, QStringLiteral("&Ayuda"), QStringLiteral("mnuAyuda"));
    QAction* how = addEntry(help, QStringLiteral("Ayuda - Como ..."), QStringLiteral("como"));
    QAction* about = addEntry(help, QStringLiteral("Acerca de.."), QStringLiteral("mnuAbout"));

    QAction* quit = addEntry(nullptr, QStringLiteral("&Salir!"), QStringLiteral("mnuSalir"));

    connect(printer, &QAction::triggered, this, [this] {
        frmSelImpr dialog(this);
        dialog.exec();
    });
    // The commands that open company or payment windows and dialogs are wrapped by guard; printer,
    // mail, maintenance, outside programs and help are connected directly.
    connect(companies, &QAction::triggered, this, guard([this] { openCompanies(); }));
    connect(periodPayment, &QAction::triggered, this, guard([this] { newPayment(false); }));
    connect(actsPayment, &QAction::triggered, this, guard([this] { newPayment(true); }));
    connect(fromSaved, &QAction::triggered, this, guard([this] { paymentFromSaved(false); }));
    connect(consult, &QAction::triggered, this, guard([this] { paymentFromSaved(true); }));
    connect(deletion, &QAction::triggered, this, guard([this] { deletePayment(); }));
    connect(categories, &QAction::triggered, this, guard([this] {
        frmImpRubros dialog(this);
        dialog.exec();
    }));
    connect(percentages, &QAction::triggered, this, guard([this] {
        frmParam dialog(this);
        dialog.exec();
    }));
    connect(federationMail, &QAction::triggered, this, [] { Global::PedirCorreo(); });
    connect(mailAccount, &QAction::triggered, this, [this] { editarCuentaCorreo(this); });
    connect(backup, &QAction::triggered, this, &frmPadre::backUp);
    connect(restoring, &QAction::triggered, this, &frmPadre::restore);
    connect(compacting, &QAction::triggered, this, &frmPadre::compact);
    connect(calculator, &QAction::triggered, this, [] { OutsidePrograms::startFirstFound(OutsidePrograms::calculators()); });
    connect(editor, &QAction::triggered, this, [] { OutsidePrograms::startFirstFound(OutsidePrograms::editors()); });
    connect(how, &QAction::triggered, this, &frmPadre::showHelp);
    connect(about, &QAction::triggered, this, &frmPadre::showAbout);
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void frmPadre::load()
{
    // Showing measures the menu's text: the font configuration must be read.
    FontWarmUp::wait();
    // Fill the screen even where no window manager honours "maximised".
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    // setGeometry comes first, so the window covers the available area even where the maximised
    // state is ignored.
    showMaximized();
    // The cover is shown after the window, so that it can take the window's screen width.
    showCover();
    // With no database, every command in operarEntries is disabled and an error explains why.
    if (Global::BaseAusente)
        Operar(false);
}

void frmPadre::Operar(bool habilitar)
{
    for (const QString& name : operarEntries())
        entries_.value(name)->setEnabled(habilitar);
    if (!habilitar)
        dialogs().error(QStringLiteral("ERROR DE BASE DE DATOS"),
                        QStringLiteral("No se encuentra base de datos operativa, por lo que no podrá usar el sistema "
                                       "hasta  no restaurarla."));
}

void frmPadre::showCover()
{
    // The cover is built once and lives in a disabled subwindow, so it takes no input; its own
    // resize and move events are filtered so it snaps back to the viewport.
    if (!cover_) {
        cover_ = new frmTapa;
        coverWindow_ = mdi_->addSubWindow(cover_, Qt::SubWindow | Qt::FramelessWindowHint);
        coverWindow_->setEnabled(false);
        coverWindow_->installEventFilter(this);
    }
    // The picture is loaded for the width of the window's screen, or the primary screen's, or 800
    // when no screen is known.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    cover_->loadPicture(screen ? screen->geometry().width() : 800);
    coverWindow_->show();
    fitCover();
    coverWindow_->lower();
}

void frmPadre::fitCover()
{
    // Setting the geometry raises Resize and Move events that come back through eventFilter; the
    // comparison stops that from looping.
    if (coverWindow_ && coverWindow_->geometry() != mdi_->viewport()->rect())
        coverWindow_->setGeometry(mdi_->viewport()->rect());
}

void frmPadre::closeChildWindows()
{
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub != coverWindow_)
            sub->close();
}

void frmPadre::openCompanies()
{
    ChildWindows::open<frmEmpr>(mdi_, [this] {
        auto* window = new frmEmpr;
        window->openBranches = [this] { openBranches(); };
        return window;
    });
}

void frmPadre::openBranches()
{
    // Checked before open, which may create the window; a window that was already open is reloaded
    // with Cargar.
    const bool existed = ChildWindows::find<frmSucur2>(mdi_) != nullptr;
    frmSucur2* window = ChildWindows::open<frmSucur2>(mdi_, [] { return new frmSucur2; });
    if (existed)
        window->Cargar();
}

bool frmPadre::SelecEmpresa()
{
    const int companies = Companies::count();
    // With no companies there is nothing to choose, so the caller is stopped with a message.
    if (companies == 0) {
        dialogs().info(QStringLiteral("INFORMACIÓN DEL SISTEMA"),
                       QStringLiteral("Debe agregar una empresa al listado para poder usar esta función."));
        return false;
    }
    // A single company is made current without a dialog; should the lookup give nothing, the id
    // becomes 0 and the name empty, yet the result is still true.
    if (companies == 1) {
        const std::optional<CompanyEntry> only = Companies::first();
        Global::EmpresaActual = only ? only->id : 0;
        Global::NombreEmpresaActual = only ? only->razonsocial : QString();
        return true;
    }
    frmSelec dialog(this);
    // Cancelar is reset before each run, since only the dialog's cancel button sets it to true.
    dialog.Cancelar = false;
    dialog.exec();
    return !dialog.Cancelar;
}

int frmPadre::SelecLiquid(int modo)
{
    if (Payments::countFor(Global::EmpresaActual) == 0) {
        dialogs().info(QStringLiteral("INFORMACIÓN DEL SISTEMA"),
                       QStringLiteral("No hay liquidaciones previas para la empresa seleccionada."));
        return 0;
    }
    if (!selecLiquid_)
        selecLiquid_ = new frmSelecLiquid(this);
    // Callers pass mode 1 to build from a saved payment, 2 to delete and 3 to consult. Salida is
    // reset so a value left from the last run does not count as a choice.
    selecLiquid_->Modo = modo;
    selecLiquid_->Salida = 0;
    selecLiquid_->exec();
    if (selecLiquid_->Salida != 1)
        return 0; // kept loaded, hidden, until the next use
    const int id = selecLiquid_->IdLiquid;
    // After a choice the dialog is deleted; the QPointer becomes null, so the next call builds a
    // new one.
    delete selecLiquid_;
    return id;
}

void frmPadre::newPayment(bool acts)
{
    if (!SelecEmpresa())
        return;
    BusyCursor busy;
    PaymentWindowRequest request;
    request.acts = acts;
    // A new payment carries only ModoAltaNueva, with both ids left at 0.
    request.ModoAltaNueva = true;
    if (openPaymentWindow)
        openPaymentWindow(request);
}

void frmPadre::openPeriodPayment(const PaymentWindowRequest& request)
{
    // The window exists once: an open one takes the modes and comes to the
    // front, keeping what it shows and the payment its next save overwrites.
    const auto takeModes = [&request](frmNuevaLiquid* window) {
        window->ModoConsulta = request.ModoConsulta;
        window->ModoAltaNueva = request.ModoAltaNueva;
        window->ModoAltaVieja = request.ModoAltaVieja;
        window->IdOldLiquid = request.IdOldLiquid;
    };
    // The window is found here, so open is given a factory that builds nothing. IdLiquid is
    // deliberately not passed on.
    if (frmNuevaLiquid* open = ChildWindows::find<frmNuevaLiquid>(mdi_)) {
        takeModes(open);
        ChildWindows::open<frmNuevaLiquid>(mdi_, [] { return nullptr; });
        return;
    }
    auto* window = new frmNuevaLiquid;
    takeModes(window);
    window->IdLiquid = request.IdLiquid;
    bool loaded = false;
    // A new window is discarded unshown when guarded reports a failure or load returns false.
    if (!guarded([window, &loaded] { loaded = window->load(); }) || !loaded) {
        delete window;
        return;
    }
    ChildWindows::open<frmNuevaLiquid>(mdi_, [window] { return window; });
}

void frmPadre::paymentFromSaved(bool consulta)
{
    if (!SelecEmpresa())
        return;
    // Consulting uses selection mode 3 and opens read-only; otherwise mode 1 opens a new payment
    // based on the chosen one.
    const int id = SelecLiquid(consulta ? 3 : 1);
    if (id == 0)
        return;
    BusyCursor busy;
    PaymentWindowRequest request;
    // Whether the acts window or the period window opens depends on the stored payment, not on the
    // menu entry used.
    request.acts = Payments::isActs(id);
    request.ModoConsulta = consulta;
    request.ModoAltaVieja = !consulta;
    request.IdLiquid = id;
    request.IdOldLiquid = id;
    if (openPaymentWindow)
        openPaymentWindow(request);
}

void frmPadre::deletePayment()
{
    if (!SelecEmpresa())
        return;
    const int id = SelecLiquid(2);
    // The confirmation is asked only when a payment was chosen, since the || stops at id 0.
    if (id == 0 || !dialogs().confirmDestructive(QStringLiteral("BORRAR"), QStringLiteral("¿Realmente desea borrar la liquidación?")))
        return;
    BusyCursor busy;
    const bool deleted = guarded([id] { Payments::remove(id); }, [&busy](const DbError&) {
        // The busy cursor is released before each message box, so the message is not shown under
        // it.
        busy.release();
        dialogs().info(QStringLiteral("ERROR"), QStringLiteral("No se pudo borrar la liquidación"));
    });
    if (!deleted)
        return;
    busy.release();
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Liquidación borrada."));
}

void frmPadre::backUp()
{
    // A folder that cannot be made is not an error here: the dialog still
    // lets the user choose another one.
    QDir().mkpath(AppFolder::file(QString::fromLatin1(Installation::BackupFolder)));
    frmBackUp dialog(*maintenance_, this);
    dialog.prepare();
    dialog.exec();
}

void frmPadre::restore()
{
    // Restoring stays enabled without a database; the hooks given to maintenance_ close the
    // children and can re-enable the commands.
    maintenance_->restore();
}

void frmPadre::compact()
{
    maintenance_->compact();
}

void frmPadre::showHelp()
{
    if (!help_)
        help_ = new HelpWindow(this);
    help_->showTopic(Global::ArchivoAyuda);
}

void frmPadre::showAbout()
{
    frmAbout about(this);
    about.exec();
}

bool frmPadre::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the viewport, or a resize or move of the cover itself, refits the cover.
    if ((watched == mdi_->viewport() && event->type() == QEvent::Resize) ||
        (watched == coverWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)))
        fitCover();
    return QMainWindow::eventFilter(watched, event);
}

void frmPadre::fillScreenWhenNormal()
{
    // Only a visible window with no maximised, minimised or full-screen state is enlarged; the
    // whole screen geometry is used here, not the available one.
    if (!isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QScreen* screen = this->screen();
    // The comparison matters because setGeometry raises another resizeEvent that comes back here.
    if (screen && geometry() != screen->geometry())
        setGeometry(screen->geometry());
}

void frmPadre::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fillScreenWhenNormal();
}

void frmPadre::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        fillScreenWhenNormal();
}

void frmPadre::closeEvent(QCloseEvent* event)
{
    // Ending the run asks nothing; unsaved entries in child windows are lost.
    if (help_)
        help_->close();
    event->accept();
    RunControl::endRun();
}
