// SPDX-License-Identifier: MIT
// A preload library under which no process can be forked, as when the
// user's process limit is reached: root, whom that limit never stops, can
// have the failure only this way.
#include <cerrno>

#include <sys/types.h>

extern "C" pid_t fork()
{
    errno = EAGAIN;
    return -1;
}
