// SPDX-License-Identifier: MIT
// What POSIX code shares about descriptors.
#pragma once

// Opens the null device, for reading and writing, as the descriptor fd,
// which is closed. Nothing is done when it cannot be opened.
void openNullDeviceAs(int fd);

// Whether reading the descriptor would not block: data, its end, or an
// error. Safe in a signal handler.
bool descriptorReadable(int fd);
