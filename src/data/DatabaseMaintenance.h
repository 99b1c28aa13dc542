#pragma once
#include <QString>
#include <functional>

// Backup copy, restore and compaction of the working database file. Each
// closes the child windows first and leaves the connection open on the
// working file whenever that file exists. Backup and compaction copies are
// the engine's consistent snapshots; a restore checks the whole copy it is
// about to put in place. Restore and compaction keep the replaced working
// file beside it as talven.fys.anterior. Messages go through the dialogs
// seam.
class DatabaseMaintenance {
public:
    struct Hooks {
        std::function<void()> closeWindows;   // every window but the main one and its cover
        std::function<void()> enableCommands; // after a successful restore
    };

    explicit DatabaseMaintenance(Hooks hooks);

    // Copies the working file to target (a full file path); true when done.
    bool copyTo(const QString& target);

    // The whole restore command, from the file dialog on.
    void restore();
    // Restore from a chosen file (after the file dialog).
    void restoreFrom(const QString& chosen);

    // Rewrites the working file without the space of deleted data.
    void compact();

    // The working file as it was before the last restore or compaction.
    static QString previousFilePath();

    // Removes the temporary files that a killed backup, restore or
    // compaction leaves, in the application folder and the default backup
    // folder, or in the given folder.
    static void removeLeftovers();
    static void removeLeftovers(const QString& folder);

private:
    void reopenIfPresent();

    Hooks hooks_;
};
