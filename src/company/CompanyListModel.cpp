/*
 * Backs the company list view with the entries that reload() reads in one go. data() builds a
 * row's text from its CUIT and name only when a view asks for it, and gives the company id under
 * Qt::UserRole. Callers convert between rows and ids with idAt and rowOf. After an edit, setEntry
 * rewrites one row without reading the database again.
 */
#include "company/CompanyListModel.h"

#include "company/CompanyLookups.h"

CompanyListModel::CompanyListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void CompanyListModel::reload()
{
    // The reset comes first, so a width or list read that throws below leaves the view empty
    // rather than showing stale rows.
    beginResetModel();
    rows_.clear();
    endResetModel();
    // Read here, so that a failure reaches the caller and not the painting.
    CompanyLookups::cuitWidth();
    QList<CompanyEntry> rows = Companies::list();
    // beginInsertRows needs last >= first, so an empty result inserts nothing.
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
    rows_ = std::move(rows);
    endInsertRows();
}

int CompanyListModel::idAt(int row) const
{
    // A row out of range gives 0, the id the windows treat as no company.
    return row >= 0 && row < rows_.size() ? rows_[row].id : 0;
}

int CompanyListModel::rowOf(int id) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return i;
    return -1;
}

void CompanyListModel::setEntry(int row, const QString& cuit, const QString& razonsocial)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row].cuit = cuit;
    rows_[row].razonsocial = razonsocial;
    const QModelIndex changed = index(row);
    // Both roles are signalled because the tool tip is built from the same text.
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
}

int CompanyListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CompanyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const CompanyEntry& e = rows_[index.row()];
    // The tool tip shows the whole entry, which the list may cut.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return CompanyLookups::companyEntry(e.cuit, e.razonsocial);
    if (role == Qt::UserRole)
        return e.id;
    return {};
}
