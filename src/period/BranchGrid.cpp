/*
 * Shows and edits the branch lines of a Liquidacion in a table. BranchGridModel keeps each
 * branch's formatted cells, a totals row after them, and the raw Figures behind each row, so
 * refresh can tell what changed without a full reset. BranchGrid owns the view, a line edit laid
 * over the current cell, and the total labels; prepare must run first to set the Liquidacion and
 * the headers. Clicks and arrow keys pick a cell, typed sends the new value through BranchEntry
 * into the Sucursal, and refresh then repaints only the changed cells and the totals.
 */
#include "period/BranchGrid.h"

#include "base/Twips.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "ui/NumericFields.h"
#include "util/Money.h"
#include "util/NumericText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <limits>

namespace {

// Column widths in twips. A width of 0 hides the column, so the 0.5 % and 2 % amounts to pay are
// not shown.
constexpr int columnWidths[8] = {720, 4476, 900, 960, 828, 0, 780, 0};

} // namespace

// ---------------------------------------------------------------------------

BranchGridModel::BranchGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void BranchGridModel::setHeader(int column, const QString& text)
{
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// These are the raw values a row's cells are formatted from; refresh compares them with the last
// ones seen instead of formatting every row. The trailing Money() is always zero.
BranchGridModel::Figures BranchGridModel::figuresOf(const Sucursal& line)
{
    return {line.CantEmpleados(),
            {line.Remuneraciones(), line.TotCuotaSindical(), line.TotPagar05(), line.TotCalc2(), line.TotPagar2(), Money()}};
}

void BranchGridModel::reload(Liquidacion* liquidacion)
{
    beginResetModel();
    liquidacion_ = liquidacion;
    // A null Liquidacion empties the grid; only the totals row remains, since rowCount always adds
    // one.
    rows_ = liquidacion ? PeriodPrint::branchRows(*liquidacion) : QList<PeriodPrint::GridRow>();
    totals_ = liquidacion ? PeriodPrint::totalsRow(*liquidacion) : PeriodPrint::GridRow();
    figures_.clear();
    // figures_ is filled in Sucursales order, and refresh indexes it at the same positions as
    // rows_.
    if (liquidacion)
        for (const auto& line : liquidacion->Sucursales())
            figures_ << figuresOf(*line);
    endResetModel();
}

void BranchGridModel::refresh()
{
    if (!liquidacion_)
        return;
    ::Sucursales& lines = liquidacion_->Sucursales();
    // Adding or removing a branch changes the row count, which needs a model reset rather than a
    // cell notice.
    if (lines.Count() != rows_.size()) {
        reload(liquidacion_);
        return;
    }
    // One notice per run of changed rows: a keystroke reports its row and
    // the totals, a whole file of figures one span.
    int top = -1, bottom = -1, left = 8, right = -1;
    // top..bottom is the current run of consecutive changed rows, and left..right is the widest
    // column span among them. left starts at 8, past the last column, so the first min takes
    // whatever column changed.
    const auto flush = [&] {
        if (top >= 0)
            emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole});
        top = bottom = right = -1;
        left = 8;
    };
    // Copies only the differing cells into the shown row. Example: rows 2 and 3 change in columns
    // 3 and 4, and row 5 changes in column 2. Rows 2 to 3 with columns 3 to 4 form one notice;
    // reaching row 5 flushes it and starts a new run.
    const auto update = [&](int row, PeriodPrint::GridRow& shown, const PeriodPrint::GridRow& fresh) {
        int first = -1, last = -1;
        for (int c = 0; c < 8; ++c)
            if (shown.cells[c] != fresh.cells[c]) {
                shown.cells[c] = fresh.cells[c];
                if (first < 0)
                    first = c;
                last = c;
            }
        // The branch id is kept in step even when no text changed, since data's UserRole reads it.
        shown.idSuc = fresh.idSuc;
        if (first < 0)
            return;
        if (top >= 0 && row != bottom + 1)
            flush();
        if (top < 0)
            top = row;
        bottom = row;
        left = std::min(left, first);
        right = std::max(right, last);
    };
    int r = 0;
    for (const auto& line : lines) {
        const Figures now = figuresOf(*line);
        // A row is reformatted only when its figures or its branch id differ from the cached ones.
        if (!(now == figures_[r]) || rows_[r].idSuc != line->IdSuc()) {
            figures_[r] = now;
            update(r, rows_[r], PeriodPrint::formatRow(*line));
        }
        ++r;
    }
    // The totals row sits at index r, one past the last branch, so it joins the current run when
    // the last branch also changed.
    update(r, totals_, PeriodPrint::totalsRow(*liquidacion_));
    flush();
}

QString BranchGridModel::cell(int row, int column) const
{
    // A row equal to rows_.size() is the totals row; any row further out, or any column outside 0
    // to 7, reads empty.
    if (column < 0 || column > 7 || row < 0 || row > rows_.size())
        return {};
    return row == rows_.size() ? totals_.cells[column] : rows_[row].cells[column];
}

int BranchGridModel::rowCount(const QModelIndex& parent) const
{
    // Gives one row per branch plus the totals row; a valid parent gets no rows, as this is a flat
    // table.
    return parent.isValid() ? 0 : int(rows_.size()) + 1;
}

int BranchGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant BranchGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Columns from Empleados on hold figures and align right; the code and the name align
        // left.
        return int((index.column() >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::UserRole: // the row data: the branch's id
        // The totals row carries no branch id.
        return index.row() < rows_.size() ? QVariant(rows_[index.row()].idSuc) : QVariant();
    default:
        return {};
    }
}

QVariant BranchGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 8)
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------

namespace BranchGridMoves {

// The right arrow cycles through columns 2, 3, 4, 5, 7 and back to 2, skipping column 6; columns
// outside the cycle stay where they are.
int right(int column)
{
    switch (column) {
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 7;
    case 7: return 2;
    default: return column;
    }
}

// The reverse of right: 7, 5, 4, 3, 2, then back to 7.
int left(int column)
{
    switch (column) {
    case 2: return 7;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    default: return column;
    }
}

// Wraps within the branch rows and never onto the totals row. From row 0, or from -1 when no cell
// is chosen, it goes to the last branch.
int up(int row, int branches)
{
    return row <= 0 ? branches - 1 : row - 1;
}

int down(int row, int branches)
{
    // From the last branch it wraps to 0; from -1 it also gives 0.
    return row >= branches - 1 ? 0 : row + 1;
}

} // namespace BranchGridMoves

// ---------------------------------------------------------------------------

BranchGrid::BranchGrid(QWidget* tab, bool consulta) : QObject(tab), model_(new BranchGridModel(this)), consulta_(consulta)
{
    // Places a widget by twips, converted into pixels on each axis.
    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width), Twips::toPixelsY(height));
    };
    Grid1 = new QTableView(tab);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setModel(model_);
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid1->setTabKeyNavigation(false);
    // Tops are given 360 twips above where they end up, both here and for the labels.
    place(Grid1, 210, 540 - 360, 9015, 3630);

    // The editor is a child of the viewport, so the cell rectangles from visualRect serve as its
    // geometry unchanged.
    txtEdit = new QLineEdit(Grid1->viewport());
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setAlignment(Qt::AlignRight);
    QFont small = Grid1->font();
    // The editor's font is 80 % of the grid's, matching the 80 % cell height that openEditor gives
    // it.
    small.setPointSizeF(Grid1->font().pointSizeF() * 0.8);
    txtEdit->setFont(small);
    txtEdit->hide();
    // The filter sees the editor's keys before the editor does; see eventFilter.
    txtEdit->installEventFilter(this);

    const auto label = [&](const char* name, bool bordered, int left, int top) {
        auto* l = new QLabel(tab);
        l->setObjectName(QString::fromLatin1(name));
        if (bordered) {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            place(l, left, top - 360, 1245, 285);
        } else {
            l->move(Twips::toPixelsX(left), Twips::toPixelsY(top - 360));
        }
        l->show();
        return l;
    };
    lblTotalSuc05 = label("lblTotalSuc05", false, 2250, 4305);
    lblTotCalcSuc05 = label("lblTotCalcSuc05", true, 4080, 4305);
    lblTotalSuc2 = label("lblTotalSuc2", false, 2280, 4665);
    lblTotCalcSuc2 = label("lblTotCalcSuc2", true, 4080, 4665);

    connect(Grid1, &QTableView::clicked, this, [this](const QModelIndex& index) { clickCell(index.row(), index.column()); });
    // The editor is placed by pixel over one cell, so any scroll hides it rather than leaving it
    // over the wrong cell.
    connect(Grid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    connect(Grid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    // Every change to the editor's text is written at once through typed; openEditor's own setText
    // is held back by writing_.
    connect(txtEdit, &QLineEdit::textChanged, this, [this] { typed(); });
    Grid1->show();
}

void BranchGrid::prepare(Liquidacion* liquidacion, double porcentaje, double porcentaje2)
{
    liquidacion_ = liquidacion;
    // The percentages go into the headers: porcentaje 0.5 shows as "0.5% a Pagar", and porcentaje2
    // 2 shows as "2% Calc." and "2% a Pagar".
    const QStringList headers = {QStringLiteral("Código"), QStringLiteral("Sucursal"), QStringLiteral("Empleados"),
                                 QStringLiteral("Remunerac."), QStringLiteral("C. Sind."),
                                 formatNumber(porcentaje, QStringLiteral("0.0")) + QStringLiteral("% a Pagar"),
                                 formatNumber(porcentaje2, QStringLiteral("0")) + QStringLiteral("% Calc."),
                                 formatNumber(porcentaje2, QStringLiteral("0")) + QStringLiteral("% a Pagar")};
    // Widths are set again on each prepare, and zero-width columns are hidden.
    for (int c = 0; c < 8; ++c) {
        model_->setHeader(c, headers[c]);
        Grid1->setColumnWidth(c, Twips::toPixelsX(columnWidths[c]));
        Grid1->setColumnHidden(c, columnWidths[c] == 0);
    }
    lblTotalSuc05->setText(QStringLiteral("Total C. Sindical"));
    lblTotalSuc05->adjustSize();
    lblTotalSuc2->setText(QStringLiteral("Total ") + formatNumber(porcentaje2, QStringLiteral("0.00")) + u'%');
    lblTotalSuc2->adjustSize();
    reload();
}

void BranchGrid::reload()
{
    hideEditor();
    model_->reload(liquidacion_);
    // No cell is chosen after a reload, so arrow moves start from -1 until the next click.
    row_ = column_ = -1;
    refresh();
}

void BranchGrid::refresh()
{
    if (!liquidacion_)
        return;
    model_->refresh();
    // The labels show the union dues total and the calculated 2 % total.
    lblTotCalcSuc05->setText(liquidacion_->TotCuotaSindical().format(QStringLiteral("0.00")));
    lblTotCalcSuc2->setText(liquidacion_->TotCalc2().format(QStringLiteral("0.00")));
}

void BranchGrid::hideEditor()
{
    txtEdit->hide();
}

void BranchGrid::clickCell(int row, int column)
{
    const int branches = model_->branchCount();
    if (branches == 0)
        return;
    // For a branch with "0" employees, clicks on its remuneration or dues are sent to its
    // employees cell, so the count is entered first.
    if (row >= 0 && row < branches && (column == 3 || column == 4) && model_->cell(row, 2) == QStringLiteral("0"))
        column = 2;
    row_ = row;
    column_ = column;
    Grid1->setCurrentIndex(model_->index(row, column));
    // Only the employees, remuneration and dues cells of a branch row open the editor; the totals
    // row and other columns hide it.
    if (row >= 0 && row < branches && column >= 2 && column <= 4)
        openEditor();
    else
        hideEditor();
}

void BranchGrid::openEditor()
{
    // In consulta mode the grid is read only and the editor never shows.
    if (consulta_) {
        hideEditor();
        return;
    }
    const QRect cell = Grid1->visualRect(model_->index(row_, column_));
    // The editor's height is 80 % of the cell, but at least one pixel.
    txtEdit->setGeometry(cell.x(), cell.y(), cell.width(), qMax(1, int(cell.height() * 0.8)));
    // writing_ makes typed ignore this setText, which would otherwise write the unchanged cell
    // back.
    writing_ = true;
    txtEdit->setText(model_->cell(row_, column_));
    writing_ = false;
    txtEdit->show();
    txtEdit->setFocus(Qt::OtherFocusReason);
    // Selecting all lets the first key pressed replace the shown value.
    txtEdit->selectAll();
}

void BranchGrid::move(int row, int column)
{
    const QModelIndex target = model_->index(row, column);
    const QRect visible = Grid1->viewport()->rect();
    // Scrolls only when the row's left edge is out of view, and then places the row at the top.
    if (!visible.contains(Grid1->visualRect(model_->index(row, 0)).topLeft()))
        Grid1->scrollTo(target, QAbstractItemView::PositionAtTop);
    clickCell(row, column);
    // clickCell has reopened the editor; the text is selected again so typing replaces the value.
    txtEdit->selectAll();
}

bool BranchGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtEdit || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int branches = model_->branchCount();
    const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter and Return are swallowed, so they do nothing in the editor.
        return true;
    case Qt::Key_Up:
        if (plain && branches > 0)
            move(BranchGridMoves::up(row_, branches), column_);
        // Arrows without Shift, Ctrl or Alt move the cell and are consumed; with one of these held
        // they reach the line edit, for example Shift+Left to select.
        return plain;
    case Qt::Key_Down:
        if (plain && branches > 0)
            move(BranchGridMoves::down(row_, branches), column_);
        return plain;
    case Qt::Key_Right:
        if (plain && branches > 0)
            move(row_, BranchGridMoves::right(column_));
        return plain;
    case Qt::Key_Left:
        if (plain && branches > 0)
            move(row_, BranchGridMoves::left(column_));
        return plain;
    default:
        break;
    }
    const QString text = key->text();
    // Only single typed characters without Ctrl, Alt or Meta are filtered; everything else goes to
    // the line edit unchanged.
    if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int code = text.at(0).unicode();
    // Control characters other than backspace (code 8) pass through unfiltered.
    if (code < 32 && code != 8)
        return false;
    // Employees use the integer filter, while remuneration and dues use the decimal one. A result
    // of 0 drops the key, a different code is inserted in its place, and the same code lets the
    // key through.
    const int passed = column_ == 2 ? Global::FiltroTeclaEntero(code) : Global::FiltroTeclaDecimal(code);
    if (passed == 0)
        return true;
    if (passed != code) {
        txtEdit->insert(QString(QChar(passed)));
        return true;
    }
    return false;
}

void BranchGrid::typed()
{
    // Ignores the editor's own setText and any cell other than a branch's employees, remuneration
    // or dues.
    if (writing_ || !liquidacion_ || row_ < 0 || row_ >= model_->branchCount() || column_ < 2 || column_ > 4)
        return;
    if (txtEdit->text().isEmpty()) {
        // Empty text becomes zero; this setText calls typed again, and that call writes the zero.
        txtEdit->setText(column_ == 2 ? QStringLiteral("0") : Money().format());
        return;
    }
    if (column_ != 2) {
        // When LimpiarDecimal returns true, nothing is written in this call.
        if (Global::LimpiarDecimal(txtEdit))
            return;
    }
    // Item is one-based, so grid row 0 is branch 1.
    Sucursal* branch = liquidacion_->Sucursales().Item(row_ + 1);
    if (!branch)
        return;
    // The BranchEntry is built before the change, so it records the paid totals as they stood.
    BranchEntry entry(*liquidacion_);
    const QString text = txtEdit->text();
    if (column_ == 2) {
        bool digits = !text.isEmpty();
        qint64 n = 0;
        for (QChar c : text) {
            // n is checked before each step, so it never goes past qint32's range by more than one
            // digit, which qint64 can hold. "2147483648" gets through the loop but fails the final
            // check and is ignored, and text such as "12a" writes nothing.
            if (!c.isDigit() || n > std::numeric_limits<qint32>::max()) {
                digits = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        digits = digits && n <= std::numeric_limits<qint32>::max();
        if (digits)
            entry.employees(*branch, int(n));
    } else if (const std::optional<Money> amount = Money::fromText(text)) {
        if (column_ == 3)
            entry.remuneration(*branch, *amount);
        else
            entry.cuota(*branch, *amount);
    }
    entry.finish();
    refresh();
}

// ---------------------------------------------------------------------------

BranchEntry::BranchEntry(Liquidacion& liquidacion)
    : liquidacion_(liquidacion), lowered05_(liquidacion.TotPagar05() < liquidacion.TotCalc05()),
      lowered2_(liquidacion.TotPagar2() < liquidacion.TotCalc2()), paid05_(liquidacion.TotPagar05()),
      paid2_(liquidacion.TotPagar2())
{
}

// Zero employees also clears the remuneration.
void BranchEntry::employees(Sucursal& branch, int n)
{
    if (n == 0)
        branch.setRemuneraciones(Money());
    branch.setCantEmpleados(n);
}

void BranchEntry::remuneration(Sucursal& branch, Money amount)
{
    branch.setRemuneraciones(amount);
}

void BranchEntry::cuota(Sucursal& branch, Money amount)
{
    branch.setTotCuotaSindical(amount);
}

// When neither paid total was below its calculated total before the edit, returns without
// recalculating. Otherwise it puts back each lowered paid total and calls Recalcular.
void BranchEntry::finish()
{
    if (!lowered05_ && !lowered2_)
        return;
    if (lowered05_)
        liquidacion_.setTotPagar05(paid05_);
    if (lowered2_)
        liquidacion_.setTotPagar2(paid2_);
    liquidacion_.Recalcular();
}
