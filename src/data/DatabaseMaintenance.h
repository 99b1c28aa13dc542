#pragma once
#include <QString>
#include <functional>

// Backup copy, restore and compaction of the working database file. Each
// closes the connection and the child windows first and leaves the
// connection open on the working file whenever that file exists. Messages
// go through the dialogs seam.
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

private:
    void reopenIfPresent();

    Hooks hooks_;
};
