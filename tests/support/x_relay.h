// SPDX-License-Identifier: MIT
// A relay between X clients and the test's X server that can hold the
// clients' requests back, as a loaded server that reads them late does.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <sys/types.h>

class XRelay {
public:
    // Listens as a display of its own and relays every connection made to
    // it to the server serverDisplay (":N"), whose process is serverPid.
    XRelay(const std::string& serverDisplay, pid_t serverPid);
    ~XRelay();
    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    // The display for clients to connect to, ":M"; empty when the relay
    // could not start.
    const std::string& display() const { return name; }

    // From now on, passes what a client sends on to the server only after
    // the delay; the server's answers go on at once. A client that hangs
    // up with requests still held has them handed to the server together
    // with its hang-up, while the server is stopped: as a server that was
    // busy meanwhile finds them, which drops them unread.
    void holdRequests(std::chrono::milliseconds delay);

private:
    void relay();

    std::string name;
    std::string serverSocket;
    pid_t server;
    int listening = -1;
    int wakeUp[2] = {-1, -1}; // written to end the relay's thread
    std::atomic<int> delayMs{0};
    std::thread thread;
};
