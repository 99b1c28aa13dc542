#pragma once
#include "settlement/Sucursal.h"

#include <QHash>
#include <memory>
#include <vector>

// The branch lines of a settlement, in insertion order, each under the key
// of its IdSuc in decimal. Owns its lines. Positions count from 1.
class Sucursales {
public:
    static QString keyOf(int idSuc) { return QString::number(idSuc); }

    // Appends the line under its key and takes it from the caller (the
    // caller's pointer is left empty). Fails, returning nullptr and leaving
    // the caller's line alone, when the key is taken.
    Sucursal* Add(std::unique_ptr<Sucursal>& line);

    Sucursal* Item(int position) const;        // nullptr when out of range
    Sucursal* Item(const QString& key) const;  // nullptr when absent
    int Count() const { return int(lines_.size()); }
    bool Remove(int position);
    bool Remove(const QString& key);
    void Clear(); // every line

    // Enumeration in insertion order (the for-each of the collection).
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    std::vector<std::unique_ptr<Sucursal>> lines_;
    QHash<QString, Sucursal*> byKey_;
};
