// SPDX-License-Identifier: MIT
#include "support/x_relay.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long an error put in a request's place waits for the server's next
// word, before which it must come, before it goes to the client alone.
constexpr std::chrono::milliseconds ERROR_ALONE_AFTER{20};

constexpr std::uint8_t NO_OPERATION = 127;
constexpr std::uint8_t KEYMAP_NOTIFY = 11; // the one event without a sequence number
constexpr std::uint8_t REPLY = 1;
constexpr std::uint8_t GENERIC_EVENT = 35;

// Bytes a client sent, and when they may go on to the server.
struct Held {
    Clock::time_point due;
    std::string bytes;
};

// An error that the client is owed for a request the server never saw.
struct OwedError {
    std::uint32_t sequence;
    std::string packet;
    Clock::time_point alone; // when it goes without waiting for the server
};

std::size_t padded(std::size_t length)
{
    return (length + 3) & ~std::size_t{3};
}

// Numbers in a connection's byte order, which its client chose.
struct ByteOrder {
    bool big = false;

    [[nodiscard]] std::uint32_t get16(const std::string& bytes, std::size_t at) const
    {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
        };
        return big ? byte(at) << 8 | byte(at + 1) : byte(at + 1) << 8 | byte(at);
    }

    [[nodiscard]] std::uint32_t get32(const std::string& bytes, std::size_t at) const
    {
        return big ? get16(bytes, at) << 16 | get16(bytes, at + 2) : get16(bytes, at + 2) << 16 | get16(bytes, at);
    }

    void put16(std::string& bytes, std::size_t at, std::uint32_t value) const
    {
        bytes[at + (big ? 0 : 1)] = static_cast<char>(value >> 8 & 0xff);
        bytes[at + (big ? 1 : 0)] = static_cast<char>(value & 0xff);
    }

    void put32(std::string& bytes, std::size_t at, std::uint32_t value) const
    {
        put16(bytes, at + (big ? 0 : 2), value >> 16);
        put16(bytes, at + (big ? 2 : 0), value & 0xffff);
    }
};

// The length of the first whole unit in bytes, 0 while it is not whole:
// the setup request, then requests, whose length BIG-REQUESTS may give in
// a word of its own.
std::size_t wholeRequest(const std::string& bytes, const ByteOrder& order, bool setupSent)
{
    if (!setupSent) {
        if (bytes.size() < 12) {
            return 0;
        }
        const std::size_t length = 12 + padded(order.get16(bytes, 6)) + padded(order.get16(bytes, 8));
        return bytes.size() >= length ? length : 0;
    }
    if (bytes.size() < 4) {
        return 0;
    }
    std::size_t length = 4 * std::size_t{order.get16(bytes, 2)};
    if (length == 0) {
        if (bytes.size() < 8) {
            return 0;
        }
        length = 4 * std::size_t{order.get32(bytes, 4)};
    }
    length = std::max<std::size_t>(length, 4);
    return bytes.size() >= length ? length : 0;
}

// The same for what the server sends: its setup answer, then errors,
// replies and events.
std::size_t wholeAnswer(const std::string& bytes, const ByteOrder& order, bool setupAnswered)
{
    if (!setupAnswered) {
        if (bytes.size() < 8) {
            return 0;
        }
        const std::size_t length = 8 + 4 * std::size_t{order.get16(bytes, 6)};
        return bytes.size() >= length ? length : 0;
    }
    if (bytes.size() < 32) {
        return 0;
    }
    const auto type = static_cast<std::uint8_t>(bytes[0] & 0x7f);
    const std::size_t length =
        32 + (type == REPLY || type == GENERIC_EVENT ? 4 * std::size_t{order.get32(bytes, 4)} : 0);
    return bytes.size() >= length ? length : 0;
}

// The server's refusal of a connection at its setup, as Xlib reports it.
std::string refusal(const ByteOrder& order)
{
    const std::string reason = "refused by the test's relay";
    std::string packet(8 + padded(reason.size()), '\0');
    packet[1] = static_cast<char>(reason.size());
    order.put16(packet, 2, 11);
    order.put16(packet, 6, static_cast<std::uint32_t>(padded(reason.size()) / 4));
    packet.replace(8, reason.size(), reason);
    return packet;
}

// An X error for the request, numbered sequence.
std::string errorFor(const std::string& request, std::uint32_t sequence, std::uint8_t code, const ByteOrder& order)
{
    std::string packet(32, '\0');
    packet[1] = static_cast<char>(code);
    order.put16(packet, 2, sequence & 0xffff);
    order.put32(packet, 4, request.size() >= 8 ? order.get32(request, 4) : 0); // the request's first argument
    const auto major = static_cast<std::uint8_t>(request[0]);
    order.put16(packet, 8, major >= 128 ? static_cast<std::uint8_t>(request[1]) : 0);
    packet[10] = static_cast<char>(major);
    return packet;
}

sockaddr_un socketAddress(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a null byte, then the path.
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    return address;
}

socklen_t addressLength(const std::string& path, bool abstract)
{
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
}

// Sends what the socket takes now, and drops that from bytes; false when
// the connection has failed.
bool sendSome(int fd, std::string& bytes)
{
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
        bytes.erase(0, static_cast<std::size_t>(sent));
        return true;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// Stops the process and waits until it has stopped.
void stopProcess(pid_t pid)
{
    kill(pid, SIGSTOP);
    while (processState(pid) != 'T' && processState(pid) != '\0') {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Connects as Xlib does: to the abstract socket first, then to the file.
int connectTo(const std::string& path)
{
    for (const bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = socketAddress(path, abstract);
        if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), addressLength(path, abstract)) == 0) {
            return fd;
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    return -1;
}

pid_t peerProcess(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 ? credentials.pid : 0;
}

// Reads what the socket has; false when its other end has gone.
bool receive(int fd, std::string& into)
{
    char buffer[65536];
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && (errno == EAGAIN || errno == EINTR);
}

} // namespace

// One client's connection and the relay's own to the server for it, with
// what each way still has to pass on. Neither blocks the relay: a client
// that stops reading holds up no other.
struct XRelay::Link {
    std::size_t index = 0; // in the log
    int client = -1;
    int server = -1;
    ByteOrder order;
    std::string fromClient; // the start of a request not yet whole
    std::string fromServer; // the start of an answer not yet whole
    bool setupSent = false;
    bool setupAnswered = false;
    bool refused = false;   // the relay refused it at its setup
    std::uint32_t sent = 0; // the requests passed on since the setup
    std::optional<XFault> fault;
    std::deque<Held> toServer;
    std::string toClient;
    std::deque<OwedError> owed;
    Clock::time_point answersHeldUntil{};
    bool ended = false;
};

namespace {

// Passes on what a client that hung up had sent, and hangs up; while
// requests are held, together with the hang-up, the server stopped
// meanwhile.
void handOverOnHangUp(std::deque<Held>& toServer, int& serverEnd, pid_t server, bool holdingRequests)
{
    const bool holding = holdingRequests && !toServer.empty();
    if (holding) {
        stopProcess(server);
    }
    for (Held& held : toServer) {
        // A stopped server reads nothing: what the socket takes now.
        while (!held.bytes.empty() && sendSome(serverEnd, held.bytes) && !holding) {
        }
    }
    close(serverEnd);
    serverEnd = -1;
    if (holding) {
        kill(server, SIGCONT);
    }
}

// Hands the client the errors owed for requests before the sequence
// number; all of them, when all is set.
void payOwedErrors(std::deque<OwedError>& owed, std::string& toClient, std::uint32_t before, bool all)
{
    while (!owed.empty() && (all || owed.front().sequence <= before)) {
        toClient += owed.front().packet;
        owed.pop_front();
    }
}

} // namespace

XRelay::XRelay(const std::string& serverDisplay, pid_t serverPid)
    : serverSocket("/tmp/.X11-unix/X" + serverDisplay.substr(1)), server(serverPid)
{
    // Xlib looks for a local display's abstract socket first, so a free
    // abstract name is a display of the relay's own.
    for (int number = 200; number < 400 && name.empty(); ++number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = socketAddress(path, true);
        if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength(path, true)) == 0 &&
            listen(fd, 16) == 0) {
            listening = fd;
            name = std::string(":").append(std::to_string(number));
        } else if (fd >= 0) {
            close(fd);
        }
    }
    if (listening >= 0 && pipe2(wakeUp, O_CLOEXEC) == 0) {
        thread = std::thread(&XRelay::relay, this);
    } else {
        name.clear();
    }
}

XRelay::~XRelay()
{
    if (thread.joinable()) {
        const char stop = 0;
        while (write(wakeUp[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread.join();
    }
    for (const int fd : {listening, wakeUp[0], wakeUp[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void XRelay::holdRequests(std::chrono::milliseconds delay)
{
    delayMs = static_cast<int>(delay.count());
}

void XRelay::faultNextConnection(std::function<bool(pid_t client)> chosen, XFault fault)
{
    const std::lock_guard lock(logged);
    armed.push_back({std::move(chosen), fault});
}

void XRelay::faultConnection(std::size_t index, XFault fault)
{
    const std::lock_guard lock(logged);
    armedNow.emplace_back(index, fault);
}

std::vector<XConnection> XRelay::connections() const
{
    const std::lock_guard lock(logged);
    return log;
}

void XRelay::accept(std::vector<Link>& links)
{
    const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    const int serverEnd = client >= 0 ? connectTo(serverSocket) : -1;
    if (serverEnd < 0) {
        if (client >= 0) {
            close(client);
        }
        return;
    }
    const pid_t process = peerProcess(client);
    const std::lock_guard lock(logged);
    Link link;
    link.index = log.size();
    link.client = client;
    link.server = serverEnd;
    log.push_back({process, {}});
    const auto chosen = std::find_if(armed.begin(), armed.end(), [&](const Armed& a) { return a.chosen(process); });
    if (chosen != armed.end()) {
        link.fault = chosen->fault;
        armed.erase(chosen);
    }
    links.push_back(std::move(link));
}

// Passes a whole request on, or strikes it with the connection's fault.
void XRelay::passRequest(Link& link, std::string& request)
{
    const bool setup = !link.setupSent;
    bool strikes = false;
    if (setup) {
        link.order.big = request[0] == 'B';
        link.setupSent = true;
    } else {
        ++link.sent;
    }
    {
        const std::lock_guard lock(logged);
        XConnection& logEntry = log[link.index];
        const auto major = static_cast<std::uint8_t>(request[0]);
        const XRequest opcodes{major, major >= 128 ? static_cast<std::uint8_t>(request[1]) : std::uint8_t{0}};
        if (!setup) {
            logEntry.requests.push_back(opcodes);
        }
        for (auto it = armedNow.begin(); it != armedNow.end();) {
            if (it->first == link.index) {
                link.fault = it->second;
                it = armedNow.erase(it);
            } else {
                ++it;
            }
        }
        const std::uint32_t number = setup ? 0 : link.sent;
        strikes =
            link.fault && (link.fault->picks ? !setup && number >= link.fault->request && link.fault->picks(opcodes)
                                             : number == link.fault->request);
        logEntry.struck = logEntry.struck || strikes;
    }
    if (strikes) {
        const XFault fault = std::move(*link.fault);
        link.fault.reset();
        switch (fault.kind) {
        case XFault::CUT:
            handOverOnHangUp(link.toServer, link.server, server, false);
            link.ended = true;
            return;
        case XFault::ERROR:
            if (setup) {
                link.toClient += refusal(link.order);
                link.refused = true;
                return;
            }
            link.owed.push_back({link.sent, errorFor(request, link.sent, fault.errorCode, link.order),
                                 Clock::now() + ERROR_ALONE_AFTER});
            request[0] = static_cast<char>(NO_OPERATION); // keeps its length, as NoOperation may
            break;
        case XFault::STALL:
            link.answersHeldUntil = Clock::now() + fault.stall;
            break;
        case XFault::CALL:
            fault.call();
            break;
        }
    }
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
    if (!link.toServer.empty() && link.toServer.back().due == due) {
        link.toServer.back().bytes += request;
    } else {
        link.toServer.push_back({due, request});
    }
}

void XRelay::readClient(Link& link)
{
    if (!receive(link.client, link.fromClient)) {
        handOverOnHangUp(link.toServer, link.server, server, delayMs > 0);
        link.ended = true;
        return;
    }
    while (!link.ended && !link.refused) {
        const std::size_t length = wholeRequest(link.fromClient, link.order, link.setupSent);
        if (length == 0) {
            break;
        }
        std::string request = link.fromClient.substr(0, length);
        link.fromClient.erase(0, length);
        passRequest(link, request);
    }
    if (link.refused) {
        link.fromClient.clear();
    }
}

void XRelay::readServer(Link& link)
{
    if (!receive(link.server, link.fromServer)) {
        link.ended = true;
        return;
    }
    for (;;) {
        const std::size_t length = wholeAnswer(link.fromServer, link.order, link.setupAnswered);
        if (length == 0) {
            break;
        }
        const std::string answer = link.fromServer.substr(0, length);
        link.fromServer.erase(0, length);
        if (link.setupAnswered && (answer[0] & 0x7f) != KEYMAP_NOTIFY) {
            // The full sequence number of the request it answers, or of the
            // last one the server had done before an event.
            const std::uint32_t sequence =
                link.sent - static_cast<std::uint16_t>(link.sent - link.order.get16(answer, 2));
            payOwedErrors(link.owed, link.toClient, sequence, false);
        }
        link.setupAnswered = true;
        link.toClient += answer;
    }
}

void XRelay::relay()
{
    std::vector<Link> links;
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Wakes when the first held bytes fall due, if any.
        std::optional<Clock::time_point> wake;
        const auto wakeAt = [&](Clock::time_point when) { wake = wake ? std::min(*wake, when) : when; };
        for (const Link& link : links) {
            if (!link.toServer.empty()) {
                wakeAt(link.toServer.front().due);
            }
            if (!link.owed.empty()) {
                wakeAt(link.owed.front().alone);
            }
            if (!link.toClient.empty() && link.answersHeldUntil > now) {
                wakeAt(link.answersHeldUntil);
            }
        }
        int timeoutMs = -1;
        if (wake) {
            timeoutMs =
                std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count()));
        }
        const auto due = [](const Link& link) {
            return !link.toServer.empty() && link.toServer.front().due <= Clock::now();
        };
        const auto answersFlow = [](const Link& link) {
            return !link.toClient.empty() && link.answersHeldUntil <= Clock::now();
        };
        std::vector<pollfd> watched{{wakeUp[0], POLLIN, 0}, {listening, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, static_cast<short>(POLLIN | (answersFlow(link) ? POLLOUT : 0)), 0});
            watched.push_back({link.server, static_cast<short>(POLLIN | (due(link) ? POLLOUT : 0)), 0});
        }
        if (poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR) {
            break;
        }
        if (watched[0].revents != 0) {
            break;
        }
        std::vector<Link> open;
        for (std::size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            // The client's side first, so that a hang-up is seen before its
            // held requests fall due.
            if ((watched[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                readClient(link);
            }
            while (!link.ended && due(link) && !link.toServer.front().bytes.empty()) {
                link.ended = !sendSome(link.server, link.toServer.front().bytes);
                if (!link.toServer.front().bytes.empty()) {
                    break; // the socket is full for now
                }
                link.toServer.pop_front();
            }
            if (!link.ended && (watched[3 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                readServer(link);
            }
            if (!link.owed.empty() && link.owed.front().alone <= Clock::now() && link.fromServer.empty()) {
                payOwedErrors(link.owed, link.toClient, 0, true);
            }
            if (!link.ended && answersFlow(link)) {
                link.ended = !sendSome(link.client, link.toClient);
            }
            if (link.ended) {
                close(link.client);
                if (link.server >= 0) {
                    close(link.server);
                }
                const std::lock_guard lock(logged);
                log[link.index].closed = true;
            } else {
                open.push_back(std::move(link));
            }
        }
        links = std::move(open);
        if (watched[1].revents != 0) {
            accept(links);
        }
    }
    for (const Link& link : links) {
        close(link.client);
        close(link.server);
    }
}
