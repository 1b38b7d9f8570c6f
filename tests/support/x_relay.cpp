// SPDX-License-Identifier: MIT
#include "support/x_relay.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bytes a client sent, and when they may go on to the server.
struct Held {
    Clock::time_point due;
    std::string bytes;
};

// One client's connection and the relay's own to the server for it, with
// what each way still has to pass on. Neither blocks the relay: a client
// that stops reading holds up no other.
struct Link {
    int client;
    int server;
    std::deque<Held> toServer;
    std::string toClient;
};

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

// Passes on what a client that hung up had sent; while requests are held,
// together with the hang-up, the server stopped meanwhile.
void handOverOnHangUp(Link& link, pid_t server, bool holdingRequests)
{
    const bool holding = holdingRequests && !link.toServer.empty();
    if (holding) {
        stopProcess(server);
    }
    for (Held& held : link.toServer) {
        // A stopped server reads nothing: what the socket takes now.
        while (!held.bytes.empty() && sendSome(link.server, held.bytes) && !holding) {
        }
    }
    close(link.server);
    link.server = -1;
    if (holding) {
        kill(server, SIGCONT);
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

void XRelay::relay()
{
    std::vector<Link> links;
    for (;;) {
        // Wakes when the first held bytes fall due, if any.
        int timeoutMs = -1;
        for (const Link& link : links) {
            if (!link.toServer.empty() && link.toServer.front().due > Clock::now()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(link.toServer.front().due - Clock::now());
                const int ms = std::max(0, static_cast<int>(left.count()));
                timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
            }
        }
        const auto due = [](const Link& link) {
            return !link.toServer.empty() && link.toServer.front().due <= Clock::now();
        };
        std::vector<pollfd> watched{{wakeUp[0], POLLIN, 0}, {listening, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, static_cast<short>(POLLIN | (link.toClient.empty() ? 0 : POLLOUT)), 0});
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
            const short fromClient = watched[2 + 2 * i].revents;
            const short fromServer = watched[3 + 2 * i].revents;
            bool ended = false;
            char buffer[65536];
            // The client's side first, so that a hang-up is seen before its
            // held requests fall due.
            if ((fromClient & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = recv(link.client, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0) {
                    link.toServer.push_back({Clock::now() + std::chrono::milliseconds(delayMs),
                                             std::string(buffer, static_cast<std::size_t>(got))});
                } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    handOverOnHangUp(link, server, delayMs > 0);
                    ended = true;
                }
            }
            while (!ended && due(link) && !link.toServer.front().bytes.empty()) {
                ended = !sendSome(link.server, link.toServer.front().bytes);
                if (!link.toServer.front().bytes.empty()) {
                    break; // the socket is full for now
                }
                link.toServer.pop_front();
            }
            if (!ended && (fromServer & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = recv(link.server, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0) {
                    link.toClient.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    ended = true;
                }
            }
            if (!ended && !link.toClient.empty()) {
                ended = !sendSome(link.client, link.toClient);
            }
            if (ended) {
                close(link.client);
                if (link.server >= 0) {
                    close(link.server);
                }
            } else {
                open.push_back(std::move(link));
            }
        }
        links = std::move(open);
        if (watched[1].revents != 0) {
            const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            const int serverEnd = client >= 0 ? connectTo(serverSocket) : -1;
            if (serverEnd >= 0) {
                links.push_back({client, serverEnd, {}, {}});
            } else if (client >= 0) {
                close(client);
            }
        }
    }
    for (const Link& link : links) {
        close(link.client);
        close(link.server);
    }
}
