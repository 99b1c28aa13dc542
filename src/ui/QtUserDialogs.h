/*
 * Declares the UserDialogs implementation that shows real Qt boxes.
 */
#pragma once
#include "base/UserDialogs.h"

// The real dialogs, over the active window.
class QtUserDialogs : public UserDialogs {
public:
    void message(MessageIcon icon, const QString& title, const QString& text) override;
    // When no preset is given, Enter answers Yes.
    bool question(const QString& title, const QString& text, DefaultAnswer preset = DefaultAnswer::Yes) override;
    QString input(const QString& title, const QString& prompt, const QString& defaultText,
                  const QPoint& position) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& initialName, const QString& defaultSuffix = QString()) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& initialName, const QString& defaultSuffix = QString()) override;
};
