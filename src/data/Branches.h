#pragma once
#include "data/ResultTable.h"

#include <QHash>
#include <QList>
#include <QString>

// One row of sucursales. Yes/no columns are stored as -1 and 0.
struct Branch {
    int id = 0;
    int idmatriz = 0;
    qint32 suc = 0;
    QString domicilio, codpost, localidad;
    bool activa = true;
};

// The statements on sucursales. Every function throws DbError.
namespace Branches {

// The branch list's result (CODIGO, DOMICILIO, CODPOST, LOCALIDAD, ACTIVA,
// ID, IDMATRIZ), active branches first, each group by code.
ResultTable listFor(int company);
// The company's active branches by code, for a new settlement.
QList<Branch> activeFor(int company);
// Whether the company has at least one active branch.
bool hasActive(int company);
int countFor(int company);

// Whether another branch of the company already has the code.
bool codeTaken(int company, qint32 suc);
// Inserts an active branch (branch.id and activa ignored); the new id.
int add(const Branch& branch);
// Rewrites code, address, postal code and locality of branch.id.
void modify(const Branch& branch);
// A yes is stored as -1, as every yes/no of the file.
void setActive(int id, bool active);
// Whether a saved payment names the branch in its branch lines.
bool isInUse(int id);
void remove(int id);

// The postal codes of the given branches, by id, in one statement; an id
// without a row is left out.
QHash<int, QString> postalCodes(const QList<int>& ids);

} // namespace Branches
