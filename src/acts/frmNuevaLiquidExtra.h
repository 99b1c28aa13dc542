#pragma once
#include "acts/ActsFigures.h"
#include "util/Money.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;

// "Liquidación Actas": an instalment of an agreement with the federation,
// its late-payment surcharge and the total to deposit, for the current
// company. Saved as an acts payment and printed as the acts slip.
class frmNuevaLiquidExtra : public QWidget {
    Q_OBJECT
public:
    // What the main window's command asks of the window.
    struct Opening {
        bool ModoConsulta = false;
        bool ModoAltaNueva = false;
        bool ModoAltaVieja = false;
        int IdLiquid = 0;
        int IdOldLiquid = 0;
        bool operator==(const Opening&) const = default;
    };

    // The one window, opened for the request or, already open, brought to
    // the front: asked again for what it was opened for, it keeps what it
    // shows; asked for another payment or mode, it opens again for that.
    static frmNuevaLiquidExtra* open(QMdiArea* area, const Opening& request);

    explicit frmNuevaLiquidExtra(QWidget* parent = nullptr);
    ~frmNuevaLiquidExtra() override;

    bool ModoConsulta = false;
    bool ModoAltaNueva = false;
    bool ModoAltaVieja = false;
    int IdLiquid = 0;    // the row a save overwrites; 0: the save inserts
    int IdOldLiquid = 0; // the row loaded

    // The opening steps for the members set; a saved payment is read here
    // (throws DbError).
    void load();
    // "&Grabar": true when the payment was written. Quiet inside the print
    // command: no "saved" message.
    bool save();
    // "&Imprimir": saves quietly when "&Grabar" is visible, prints one page
    // per copy asked for on the current printer and confirms.
    void print();

    ActsFields fields() const;
    Money total() const { return total_; }

    QLabel* lblPagoActas;
    QLineEdit* txtNroActa;
    QLineEdit* txtNroCuota;
    QLineEdit* txtApagarActa;
    QLineEdit* txtCoef;
    QLineEdit* txtPagadoRecargo;
    QLabel* lblMontoTotal;
    QLabel* lblTotal;
    QPushButton* cmdCancelar;
    QPushButton* cmdGrabar;
    QPushButton* cmdImprimir;
    // Never shown: the other amounts and the copies list.
    QFrame* fraOtros;
    QLineEdit* txtOtrosConceptos;
    QLineEdit* txtOtrosImporte;
    QLineEdit* txtCreditoConceptos;
    QLineEdit* txtCreditoImporte;
    QFrame* fraCopias;
    QComboBox* cboCopias;

private:
    void build();
    void wire();
    // Runs a change rule of the field; a figure out of the money range is
    // refused with "Número no válido." and the field's last text returns.
    void rule(QLineEdit* field, const std::function<void(frmNuevaLiquidExtra*)>& handler);
    void editingRules();
    void amountChanged();
    void coefficientChanged();
    void surchargeChanged();
    void otherAmountChanged(QLineEdit* field);
    void computeTotal();
    void lockForConsult();
    void setEditable(QLineEdit* field, bool editable);
    void fill(const ActsFields& f);
    Opening members() const;
    void setMembers(const Opening& o);

    Opening opened_;      // what the window was last opened for
    int company_ = 0;     // the company it was opened for
    bool loading_ = false;
    bool quiet_ = false;
    bool locked_ = false;
    Money total_;
    QHash<QLineEdit*, QString> accepted_; // last text each field's rule accepted
    int ruleDepth_ = 0;
    bool reported_ = false;
    bool reverting_ = false;
};
