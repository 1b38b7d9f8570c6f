// SPDX-License-Identifier: MIT
// A look at a descriptor that POSIX code shares.
#pragma once

// Whether reading the descriptor would not block: data, its end, or an
// error. Safe in a signal handler.
bool descriptorReadable(int fd);
