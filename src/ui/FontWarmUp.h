#pragma once

// Reading the system's font configuration and filling Qt's font database
// are the largest steps before the main window's first frame, and neither
// needs a widget. The helper thread does them while the UI thread prepares
// the application and opens the database; the UI thread waits for them
// before the first widget measures text.
namespace FontWarmUp {

void start();            // at the program's entry, before the application object
void fillDatabase();     // once the application object exists
void wait();             // before the first window; returns at once when not started

} // namespace FontWarmUp
