#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class DatabaseMaintenance;
class frmSelecLiquid;

// What a payment command asks of the payment windows.
struct PaymentWindowRequest {
    bool acts = false; // frmNuevaLiquidExtra when true, frmNuevaLiquid otherwise
    bool ModoConsulta = false;
    bool ModoAltaNueva = false;
    bool ModoAltaVieja = false;
    int IdLiquid = 0;
    int IdOldLiquid = 0;
};
class QMdiArea;
class QMdiSubWindow;
class QMenu;
#include "app/frmTapa.h"
#include "app/HelpWindow.h"

// The main window: the frame of every other window and the menu that leads
// to every function.
class frmPadre : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPadre(QWidget* parent = nullptr);
    ~frmPadre() override;

    // The names of the commands that Operar switches, in its order.
    static const QStringList& operarEntries();

    // Load: shows the window maximised with its cover; disables the
    // commands when the database is missing.
    void load();

    // Enables or disables the database commands; disabling tells why.
    void Operar(bool habilitar);

    QMdiArea* mdiArea() const { return mdi_; }
    frmTapa* cover() const { return cover_; }
    QAction* menuEntry(const QString& name) const { return entries_.value(name); }
    DatabaseMaintenance& maintenance() { return *maintenance_; }

    // Closes every child window but the cover.
    void closeChildWindows();

    void showHelp();
    void showAbout();
    // A current company: yes when one was set.
    bool SelecEmpresa();
    // A saved payment of the current company in the given mode, or 0.
    int SelecLiquid(int modo);

    // Opens (or brings to the front) the payment window for the request;
    // the payment windows fill this in.
    std::function<void(const PaymentWindowRequest&)> openPaymentWindow;

    void openCompanies();
    void openBranches();
    void newPayment(bool acts);
    // The period payment window for the request (the default of openPaymentWindow).
    void openPeriodPayment(const PaymentWindowRequest& request);
    void paymentFromSaved(bool consulta);
    void deletePayment();

    // The three maintenance commands of the tools menu.
    void backUp();
    void restore();
    void compact();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addEntry(QMenu* menu, const QString& caption, const QString& name);
    QMenu* addSubmenu(QMenu* parentMenu, const QString& caption, const QString& name);
    void buildMenu();
    void showCover();
    void fitCover();
    void fillScreenWhenNormal();

    QMdiArea* mdi_;
    QPointer<frmTapa> cover_;
    QMdiSubWindow* coverWindow_ = nullptr;
    QPointer<HelpWindow> help_;
    QHash<QString, QAction*> entries_;
    std::unique_ptr<DatabaseMaintenance> maintenance_;
    QPointer<frmSelecLiquid> selecLiquid_; // hidden, not discarded, after a cancel
};
