#pragma once
#include "data/Companies.h"

#include <QAbstractListModel>

// The company list of the company and selection windows, over the rows of
// the companies' record class: one entry per company by name, its text as
// CompanyLookups::companyEntry makes it (also its tool tip), its id under
// Qt::UserRole. Entries
// are composed when a view asks for them.
class CompanyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CompanyListModel(QObject* parent = nullptr);

    // Reads every company again; the list is empty when that throws DbError.
    void reload();
    int idAt(int row) const;
    // The row of the company, -1 when it is not listed.
    int rowOf(int id) const;
    // Rewrites one entry in place; the list is not sorted again.
    void setEntry(int row, const QString& cuit, const QString& razonsocial);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<CompanyEntry> rows_;
};
