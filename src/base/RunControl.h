#pragma once

// Ending the run from wherever a rule says so (no printer, a database that
// cannot be opened, the exit command), also before the event loop starts.
namespace RunControl {

void endRun();        // closes every window's loop; main returns afterwards
bool endRequested();
void reset();         // for tests that start the program more than once

} // namespace RunControl
