// SPDX-License-Identifier: MIT
#include "support/wine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/child_process.h"
#include "support/running_program.h"
#include "support/unavailable.h"
#include "support/wait.h"

namespace {

// Runs one wineserver for the whole test executable. SetUp points WINEPREFIX at the tests' prefix,
// clears away a running server, starts a persistent one and initializes the prefix if it is new;
// TearDown kills that server and scans /proc until no process carries the prefix in its
// environment. The started flag links the two, so a skipped setup leaves nothing to tear down.
const std::string WINESERVER = "/usr/lib/wine/wineserver";

// Runs a Wine tool to its end; whether it succeeded.
bool runWine(const std::vector<std::string>& argv, int timeoutMs)
{
    ChildProcess tool = startChild(argv);
    const int status = waitChild(tool, timeoutMs);
    stopChild(tool);
    return exitCode(status) == 0;
}

// The processes running in the tests' Wine prefix, wineserver included.
std::vector<pid_t> wineProcesses()
{
    const std::string prefixEntry = std::string("WINEPREFIX=") + WINE_PREFIX;
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream environ(entry.path() / "environ");
        std::string variable;
        // The entries in environ end in NUL, not in newlines. Comparing whole entries keeps out a
        // prefix whose path merely begins with this one.
        while (std::getline(environ, variable, '\0')) {
            if (variable == prefixEntry) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
        }
    }
    return found;
}

} // namespace

std::string windowsExecutable()
{
    return KESTRABEL_WINDOWS_EXECUTABLE;
}

std::string withoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

void Wine::SetUp()
{
    std::string unavailable;
    if (!std::filesystem::exists(WINE)) {
        unavailable = WINE + " is not installed (Debian's wine64)";
    } else if (!std::filesystem::exists(windowsExecutable())) {
        unavailable = windowsExecutable() + " is not built (./scripts/windows)";
    }
    if (!unavailable.empty()) {
        failOrSkip("no Wine here: ", unavailable);
        return;
    }
    // These come before the first runWine, since the tools inherit them and wineProcesses
    // recognizes its processes by this very entry.
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    // A server left over from an earlier run would refuse a new one.
    runWine({WINESERVER, "--kill"}, 10000);
    std::filesystem::create_directories(WINE_PREFIX);
    ASSERT_TRUE(runWine({WINESERVER, "--persistent"}, 10000)) << "wineserver did not start";
    // Set before wineboot runs, so that TearDown still ends the server when wineboot fails.
    started = true;
    // A prefix that already has its registry file is reused, which spares later runs the slow
    // wineboot.
    if (!std::filesystem::exists(std::string(WINE_PREFIX) + "/system.reg")) {
        ASSERT_TRUE(runWine({WINE, "wineboot", "--init"}, 120000)) << "wineboot failed";
    }
}

void Wine::TearDown()
{
    if (started) {
        runWine({WINESERVER, "--kill"}, 10000);
        EXPECT_TRUE(waitUntil([] { return wineProcesses().empty(); }, 10000)) << "Wine is still running";
    }
}
