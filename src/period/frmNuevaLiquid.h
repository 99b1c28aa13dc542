#pragma once
#include "period/PeriodPayment.h"
#include "period/PeriodPrint.h"
#include "settlement/Liquidacion.h"
#include "util/Money.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class BranchGrid;
class PageWriter;
struct PeriodSlipData;

// The period payment window: one month's contribution payment of the
// current company, entered, checked and saved. It owns the settlement
// (LiqActual), writes every entry into it and redraws its fields from the
// settlement's two events.
class frmNuevaLiquid : public QWidget {
    Q_OBJECT
public:
    explicit frmNuevaLiquid(QWidget* parent = nullptr);
    ~frmNuevaLiquid() override;

    // Set by the opener before load(). The window behaves in the mode it
    // was loaded in until it is closed.
    bool ModoConsulta = false;
    bool ModoAltaNueva = false;
    bool ModoAltaVieja = false;
    int IdLiquid = 0;      // the payment the next save overwrites; 0: it inserts
    int IdOldLiquid = 0;   // the payment consulted or started from
    int Rectificativa = 0; // position of the selected rectification entry
    QPointer<Liquidacion> LiqActual;
    QString Mensaje;            // result of the last sending
    QString Mancha, ManchaSub;  // the information message being composed
    int CuentaGrilla = 0;

    // The loading steps, in order (throws DbError). False when the saved
    // payment to consult or start from is gone (the user has been told):
    // the window is not to be shown then.
    bool load();
    // Copies a saved payment into the fields, the grid and the settlement.
    void CargarDatosViejos(const Payment& saved);
    // The header of the grid's cuota sindical column: older saves held the
    // calculated 0.5 % there.
    QString cuotaColumnHeader() const { return cuotaHeader_; }
    // Rebuilds the rectification list for the period shown (throws DbError).
    void CalcularRectif();
    // The consultation lock: every text box read-only, no save, no period.
    void LockearTodo();
    // The save button's command; true when the payment was saved.
    bool Grabar();
    // The amount to deposit, as the slip computes it.
    Money montoADepositar() const;
    // The branch rows the save writes, texts as the branch grid shows them.
    QList<PeriodPayment::BranchCells> branchCells() const;

    // Set by the print command while it presses the save button.
    bool Imprimiendo = false;
    // The print command: quiet save, slip, for branches the sending and the
    // branch report, then the outcome.
    void Imprimir();
    // The sending step and the branch report (throws PrintError, DbError).
    void ImprimirSuc(PageWriter& page, const CompanyRow& company);
    // What the slip prints, from the fields (throws DbError).
    PeriodSlipData slipData(const CompanyRow& company) const;
    // The payment's company as printed (throws DbError when it is gone).
    CompanyRow printedCompany() const;

    // Shows the sending dialog; the method chosen, 0 when not confirmed.
    // The main window installs it (the dialog belongs to its layer).
    static std::function<int()> PedirMetodoEnvio;

    // Controls, by their names.
    QGroupBox* SSFrame1;
    QPushButton *cmdMesAtras, *cmdMesAdelante, *cmdAnioAtras, *cmdAnioAdelante;
    QLineEdit *lblMes, *lblAnio;
    QComboBox* cboRectif;
    QTabWidget* SSTab1;
    QLabel *lblDetalle0, *lblDetalle1;
    QLabel *lblAporte05, *lblAporte2, *lblCuotaSindical;
    QLineEdit *txtEmpleados, *txtRemun, *txtAPagar05, *txtCoef, *txtPagadoRecargo, *txtAPagar2, *txtAPagarCuotaSindical;
    QLineEdit *txtNroActa, *txtNroCuota, *txtApagarActa;
    QLabel *lblAporteCalculado05, *lblAporteCalculado2, *lblCalculadoCuotaSindical, *lblSubTotal, *lblTotal;
    QFrame* Frame2P;
    QPushButton *cmdSucur, *cmdCancelar, *cmdGrabar, *cmdImprimir, *cmdResumen, *cmdSucursales;

    // "Modificar &Suc.": the branch records window, then RecargarSuc once
    // the user leaves it.
    void ModificarSuc();
    // Reconciles the payment's branches with the company's active ones:
    // kept branches keep their figures, new ones start at zero, and without
    // any the payment falls back to the single-company layout (throws DbError).
    void RecargarSuc();
    // "Importar...": branch figures from a payroll file, shown before they
    // are applied.
    void importarSuc();
    QPushButton* cmdImportar;
    QWidget* tabSucursales; // second tab; the branch grid goes here
    BranchGrid* grid = nullptr; // only while the payment uses branches

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectRules();
    void activated();
    bool has(const QWidget* field) const; // the window's active control
    void rewrite(QLineEdit* field, const QString& text); // no change, no notification
    bool setLabel(QLabel* label, const QString& text); // true when the text changed

    // Period.
    void periodChanged();
    bool oneMonthLimit();
    void leaveMonth();
    void leaveYear();
    void stepMonth(int delta);
    void stepYear(int delta);
    void rectifSelected(int index);

    // Branch mode.
    bool decideBranchMode();
    void applyBranchLayout(bool branches);

    // Field rules.
    void employeesChanged();
    void remunChanged();
    bool leaveRemun();
    void aPagar05Changed(bool byRefresh);
    void coefChanged();
    void surchargeChanged();
    void aPagar2Changed(bool byRefresh);
    void cuotaChanged(bool byRefresh);
    void actaChanged();
    void leaveAmount(QLineEdit* field);
    void surchargeFromCoefficient();
    void informedCuotaChanged();

    // Refresh.
    void cambioTotalGeneral();
    void cambioTotalEmpleados();

    PeriodPayment::Figures figures() const;
    // The grid's rows and totals as shown (from the settlement without a grid).
    QList<PeriodPrint::GridRow> gridRows() const;
    PeriodPrint::GridRow gridTotals() const;
    void buildGrid();

    bool loading_ = false;
    bool consulta_ = false, altaNueva_ = false, altaVieja_ = false; // the mode loaded
    bool loaded_ = false;
    bool shown_ = false;
    QPointer<QWidget> frame_; // the main window's frame around this window
    bool byRefresh_ = false; // the text change under way is the refresh's rewrite
    bool settingPeriod_ = false;
    bool tabGuard_ = false;
    int company_ = 0;
    QString cuotaHeader_ = QStringLiteral("C. Sind.");
    double porcentaje_ = 0, porcentaje2_ = 0;
};
