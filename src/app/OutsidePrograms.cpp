/*
 * Lists candidate calculator and text editor programs in order of preference, and starts the first
 * one found on the PATH, detached from this process.
 */
#include "app/OutsidePrograms.h"

#include <QProcess>
#include <QStandardPaths>

namespace OutsidePrograms {

QStringList calculators()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList editors()
{
    return {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kwrite"),
            QStringLiteral("kate"), QStringLiteral("mousepad"), QStringLiteral("pluma"), QStringLiteral("xed"),
            QStringLiteral("featherpad"), QStringLiteral("leafpad"), QStringLiteral("xedit")};
}

bool startFirstFound(const QStringList& candidates)
{
    for (const QString& name : candidates) {
        const QString program = QStandardPaths::findExecutable(name);
        // Only the first executable found is tried; if it fails to start, no later candidate is
        // attempted.
        if (!program.isEmpty())
            return QProcess::startDetached(program, {});
    }
    return false;
}

} // namespace OutsidePrograms
