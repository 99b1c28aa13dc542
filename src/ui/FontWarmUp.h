#pragma once

// Reading the system's font configuration is the largest step before the
// main window's first frame, and it needs no widget. A helper thread starts
// it at the program's entry, while the UI thread prepares the application
// and opens the database; the UI thread waits for it before the first
// widget measures text. Nothing else runs on that thread.
namespace FontWarmUp {

void start(); // at the program's entry, before the application object
void wait();  // before the first window; returns at once when not started

} // namespace FontWarmUp
