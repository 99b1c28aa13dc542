#pragma once
#include "period/PeriodPrint.h"
#include "util/Money.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class Liquidacion;
class Sucursal;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

// The branch grid's texts as a table over the settlement's branch lines:
// one row per branch, then "Totales". A refresh reports only the cells whose
// text changed, so a keystroke redraws only what it changed; a run of
// changed rows is reported at once.
class BranchGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BranchGridModel(QObject* parent = nullptr);

    void setHeader(int column, const QString& text);
    // Rebuilds the rows from the settlement's current branches.
    void reload(Liquidacion* liquidacion);
    void refresh();

    int branchCount() const { return int(rows_.size()); }
    const QList<PeriodPrint::GridRow>& rows() const { return rows_; }
    const PeriodPrint::GridRow& totals() const { return totals_; }
    // A cell's text; row counts the branch rows from 0, the totals row last.
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The figures a row was last formatted from: a row is formatted again
    // only when one of them changed.
    struct Figures {
        int employees = 0;
        Money values[6];
        bool operator==(const Figures&) const = default;
    };
    static Figures figuresOf(const Sucursal& line);

    QPointer<Liquidacion> liquidacion_;
    QList<Figures> figures_;
    QList<PeriodPrint::GridRow> rows_;
    PeriodPrint::GridRow totals_;
    QString headers_[8];
};

// Typing figures into branch rows: what the grid's editor does for one
// keystroke and the import for a whole file. A company amount to pay that
// had been lowered is spread again once the figures are in, so the branch
// lines keep adding up to it.
class BranchEntry {
public:
    explicit BranchEntry(Liquidacion& liquidacion);
    // Employees; 0 also clears the remuneration.
    void employees(Sucursal& branch, int n);
    void remuneration(Sucursal& branch, Money amount);
    void cuota(Sucursal& branch, Money amount);
    // After the figures: the lowered amounts spread again.
    void finish();

private:
    Liquidacion& liquidacion_;
    bool lowered05_, lowered2_;
    Money paid05_, paid2_;
};

// The editor's moves: columns 2, 3, 4, 5, 7 in a ring; branch rows in a
// ring that never reaches "Totales".
namespace BranchGridMoves {
int right(int column);
int left(int column);
int up(int row, int branches);
int down(int row, int branches);
} // namespace BranchGridMoves

// The second tab's grid Grid1 with its in-cell editor txtEdit and the
// totals labels, over the window's settlement.
class BranchGrid : public QObject {
    Q_OBJECT
public:
    BranchGrid(QWidget* tab, bool consulta);

    // Prepares the headers from the rates and shows the settlement's branches.
    void prepare(Liquidacion* liquidacion, double porcentaje, double porcentaje2);
    // After the settlement's branches were replaced.
    void reload();
    // The grid part of the refresh.
    void refresh();
    void setCuotaHeader(const QString& text) { model_->setHeader(4, text); }

    BranchGridModel* model() const { return model_; }
    QTableView* Grid1;
    QLineEdit* txtEdit;
    QLabel *lblTotalSuc05, *lblTotCalcSuc05, *lblTotalSuc2, *lblTotCalcSuc2;

    // The click rule: makes the cell current and opens or hides the editor.
    void clickCell(int row, int column);
    int currentRow() const { return row_; }
    int currentColumn() const { return column_; }
    void hideEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openEditor();
    void move(int row, int column);
    void typed();

    QPointer<Liquidacion> liquidacion_;
    BranchGridModel* model_;
    bool consulta_ = false;
    bool writing_ = false; // the editor's text is being set by the grid
    int row_ = -1, column_ = -1;
};
