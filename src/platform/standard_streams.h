// SPDX-License-Identifier: MIT
// The process's standard streams, one implementation per platform.
#pragma once

// Makes sure that standard input, output and error are open, on the null
// device where they were closed, before any other file or connection is
// opened.
void openStandardStreams();
