#pragma once

namespace vok {

// Creates every window once, in the fixed start-up order (the launcher first), sets the global
// references and binds the launcher's buttons; no window is shown.
void createWindows();
// Destroys them in the reverse order and clears the references.
void destroyWindows();

// Creates the application and the windows, runs the event loop with only the launcher visible,
// and returns the exit code.
int runApplication(int argc, char** argv);

} // namespace vok
