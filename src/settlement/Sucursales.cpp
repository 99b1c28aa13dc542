/*
 * Keeps the branch lines in a vector that owns them and in a hash from key to the same pointers,
 * and every add and remove updates both together.
 */
#include "settlement/Sucursales.h"

#include <algorithm>

Sucursal* Sucursales::Add(std::unique_ptr<Sucursal>& line)
{
    if (!line)
        return nullptr;
    const QString key = keyOf(line->IdSuc());
    // A duplicate key is refused before ownership moves.
    if (byKey_.contains(key))
        return nullptr;
    Sucursal* kept = line.get();
    lines_.push_back(std::move(line));
    byKey_.insert(key, kept);
    return kept;
}

Sucursal* Sucursales::Item(int position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    // Position 1 is the first element.
    return lines_[size_t(position - 1)].get();
}

Sucursal* Sucursales::Item(const QString& key) const
{
    return byKey_.value(key, nullptr);
}

bool Sucursales::Remove(int position)
{
    Sucursal* line = Item(position);
    if (!line)
        return false;
    byKey_.remove(keyOf(line->IdSuc()));
    // Later lines shift down one position.
    lines_.erase(lines_.begin() + (position - 1));
    return true;
}

void Sucursales::Clear()
{
    byKey_.clear();
    lines_.clear();
}

bool Sucursales::Remove(const QString& key)
{
    Sucursal* line = Item(key);
    if (!line)
        return false;
    // Linear search for the owning slot by pointer.
    const auto at = std::find_if(lines_.begin(), lines_.end(), [line](const auto& p) { return p.get() == line; });
    byKey_.remove(key);
    lines_.erase(at);
    return true;
}
