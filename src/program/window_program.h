#pragma once

namespace pontelo {

// The tray and its window are a program of their own, so that the modes without a window never
// load the graphical libraries. It is found beside this executable (a copy unpacked into a folder
// of its own, the build folder) or in the installed tree's private folder (lib/pontelo), and it
// replaces this process: the same process id, so that the single-instance lock, the signals and
// whoever waits for the program see one program. Its first argument is this executable's path,
// from whose folder it reads its settings and which the restart and the start with the system
// start again; the other arguments pass unchanged. Returns only when the window program cannot be
// started, with the exit status, after saying why on standard error.
int startWindowProgram(int argc, char **argv);

} // namespace pontelo
