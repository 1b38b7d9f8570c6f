// SPDX-License-Identifier: MIT
#include "support/dummy_xorg.h"

#include <cstdlib>
#include <filesystem>

#include <sys/prctl.h>

#include "support/unavailable.h"

void DummyXorg::SetUp()
{
    const std::string unavailable = dummyXorgUnavailable();
    if (!unavailable.empty()) {
        failOrSkip("no dummy-driver Xorg here: ", unavailable);
        return;
    }
    // The program's guardian outlives it: it comes to this process, which
    // can then see it end.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    char logDirectory[] = "/tmp/kestrabel-xorg-XXXXXX";
    ASSERT_NE(mkdtemp(logDirectory), nullptr);
    logs = logDirectory;
    server = startDummyXorg(XORG_DUMMY_CONFIG, logs);
    ASSERT_FALSE(server.display.empty()) << "Xorg did not start; see " << logs << "/Xorg.log";
    setenv("DISPLAY", server.display.c_str(), 1);
}

void DummyXorg::TearDown()
{
    stopXServer(server);
    if (!logs.empty()) {
        std::filesystem::remove_all(logs);
    }
}
