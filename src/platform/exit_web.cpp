// SPDX-License-Identifier: MIT
// exit on a page ends the program as a process's exit would: the runtime
// goes, with GLUT's handlers of keys and frames, whatever callbacks are
// still pending, which Emscripten's own exit would leave running. The link
// sends the program's calls of exit here (--wrap=exit).
#include <emscripten.h>

extern "C" [[noreturn]] void __wrap_exit(int status) // NOLINT(bugprone-reserved-identifier): the linker's name
{
    emscripten_force_exit(status);
    __builtin_unreachable();
}
