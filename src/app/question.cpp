// SPDX-License-Identifier: MIT
// The start-up question: where it is asked and in what words. Free of
// GLUT and GL, so that the launcher can ask it before their libraries load.
#include <cstring>

#include "app/app.h"
#include "platform/platform.h"

const char* displayOption(int argc, char** argv)
{
    // As glutInit reads them: the word after -display or -geometry is that
    // option's value, whatever it looks like.
    const char* displayName = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            displayName = argv[++i];
        } else if (std::strcmp(argv[i], "-geometry") == 0) {
            ++i;
        }
    }
    return displayName;
}

void startAsking(int argc, char** argv)
{
    openStandardStreams();
    useDisplay(displayOption(argc, argv));
    showQuestion("Click Yes to go to full screen (Recommended)", "Start FullScreen?");
}
