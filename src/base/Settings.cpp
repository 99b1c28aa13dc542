/*
 * Reads and writes text values under the PARAMETROS group of the per-user native settings store
 * named after the application title. Each call opens its own store.
 */
#include "base/Settings.h"

#include "base/Installation.h"

#include <QSettings>

namespace {
QString section(const QString& key)
{
    return QStringLiteral("PARAMETROS/") + key;
}
} // namespace

namespace Settings {

QString read(const QString& key)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Installation::AppTitle));
    return store.value(section(key)).toString();
}

void write(const QString& key, const QString& value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Installation::AppTitle));
    // Rewriting the same value would only cost a synced file write.
    if (store.contains(section(key)) && store.value(section(key)).toString() == value)
        return;
    store.setValue(section(key), value);
    store.sync();
}

} // namespace Settings
