// SPDX-License-Identifier: MIT
// A relay between X clients and the test's X server that logs each
// connection's requests and can fault them: hold the requests back, as a
// loaded server that reads them late does, cut a connection, answer one of
// its requests with an error, or hold the server's answers back.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

// One request, by its opcodes: a core request's minor is 0.
struct XRequest {
    std::uint8_t major;
    std::uint8_t minor;
    bool operator==(const XRequest&) const = default;
};

// A fault that strikes one of a connection's requests.
struct XFault {
    enum Kind {
        CUT,   // the connection is closed instead of passing the request on
        ERROR, // the server is sent a NoOperation in its place, and the client the error
        STALL, // the server's answers from this request on are held back
        CALL,  // call runs, in the relay's thread, before the request passes on
    };
    Kind kind;
    // The connection's request-th request, 1 its first after the setup and
    // 0 the setup itself; or the first from there on that picks picks.
    std::uint32_t request = 1;
    std::function<bool(const XRequest&)> picks{};
    std::uint8_t errorCode = 0;         // what an ERROR answers with; the setup is refused instead
    std::chrono::milliseconds stall{0}; // how long a STALL holds the answers back
    std::function<void()> call{};
};

// A connection made through the relay, as logged so far.
struct XConnection {
    pid_t client;                   // the process that connected
    std::vector<XRequest> requests; // in the order sent, the setup not among them
    bool struck = false;            // its fault has struck
    bool closed = false;            // it has ended
};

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

    // Faults the first connection made from now on by a client that
    // chosen picks.
    void faultNextConnection(std::function<bool(pid_t client)> chosen, XFault fault);

    // Faults a connection already made, the index-th of connections().
    void faultConnection(std::size_t index, XFault fault);

    // Every connection made so far, in the order made.
    std::vector<XConnection> connections() const;

private:
    struct Link;
    struct Armed {
        std::function<bool(pid_t)> chosen;
        XFault fault;
    };

    void relay();
    void accept(std::vector<Link>& links);
    void readClient(Link& link);
    void readServer(Link& link);
    void passRequest(Link& link, std::string& request);

    std::string name;
    std::string serverSocket;
    pid_t server;
    int listening = -1;
    int wakeUp[2] = {-1, -1}; // written to end the relay's thread
    std::atomic<int> delayMs{0};

    mutable std::mutex logged; // guards what follows, shared with the relay's thread
    std::vector<XConnection> log;
    std::vector<Armed> armed;                             // faults for connections still to come
    std::vector<std::pair<std::size_t, XFault>> armedNow; // faults for connections made

    std::thread thread;
};
