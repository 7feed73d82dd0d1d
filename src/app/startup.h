#pragma once

namespace vok {

// Creates the application and every window in the start-up order, runs the event loop with
// only the launcher visible, and returns the exit code.
int runApplication(int argc, char** argv);

} // namespace vok
