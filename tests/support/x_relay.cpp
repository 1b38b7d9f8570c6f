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

// One client's connection and the relay's own to the server for it.
struct Link {
    int client;
    int server;
    std::deque<Held> held;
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

void writeAll(int fd, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = send(fd, bytes, length, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Stops the process and waits until it has stopped.
void stopProcess(pid_t pid)
{
    kill(pid, SIGSTOP);
    while (processState(pid) != 'T' && processState(pid) != '\0') {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int connectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socketAddress(path, false);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), addressLength(path, false)) == 0) {
        return fd;
    }
    if (fd >= 0) {
        close(fd);
    }
    return -1;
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
        // Wakes for the first held bytes that are due, if any.
        int timeoutMs = -1;
        for (const Link& link : links) {
            if (!link.held.empty()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(link.held.front().due - Clock::now());
                const int ms = std::max(0, static_cast<int>(left.count()) + 1);
                timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
            }
        }
        std::vector<pollfd> watched{{wakeUp[0], POLLIN, 0}, {listening, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR) {
            return;
        }
        if (watched[0].revents != 0) {
            break;
        }
        if (watched[1].revents != 0) {
            const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            const int serverEnd = client >= 0 ? connectTo(serverSocket) : -1;
            if (serverEnd >= 0) {
                links.push_back({client, serverEnd, {}});
            } else if (client >= 0) {
                close(client);
            }
        }
        std::vector<Link> open;
        for (std::size_t i = 0; i < links.size() && 2 + 2 * i < watched.size(); ++i) {
            Link& link = links[i];
            char buffer[65536];
            bool hungUp = false;
            // The client's side first, so that a hang-up is seen before its
            // held requests fall due.
            if (watched[2 + 2 * i].revents != 0) {
                const ssize_t got = recv(link.client, buffer, sizeof buffer, 0);
                if (got > 0 && delayMs > 0) {
                    link.held.push_back({Clock::now() + std::chrono::milliseconds(delayMs),
                                         std::string(buffer, static_cast<std::size_t>(got))});
                } else if (got > 0) {
                    writeAll(link.server, buffer, static_cast<std::size_t>(got));
                } else {
                    hungUp = true;
                }
            }
            if (hungUp && !link.held.empty()) {
                stopProcess(server);
                for (const Held& held : link.held) {
                    writeAll(link.server, held.bytes.data(), held.bytes.size());
                }
                close(link.server);
                kill(server, SIGCONT);
                close(link.client);
                continue;
            }
            while (!link.held.empty() && link.held.front().due <= Clock::now()) {
                writeAll(link.server, link.held.front().bytes.data(), link.held.front().bytes.size());
                link.held.pop_front();
            }
            if (!hungUp && watched[3 + 2 * i].revents != 0) {
                const ssize_t got = recv(link.server, buffer, sizeof buffer, 0);
                if (got > 0) {
                    writeAll(link.client, buffer, static_cast<std::size_t>(got));
                } else {
                    hungUp = true;
                }
            }
            if (hungUp) {
                close(link.client);
                close(link.server);
            } else {
                open.push_back(std::move(link));
            }
        }
        // Links accepted in this round were not polled yet.
        for (std::size_t i = (watched.size() - 2) / 2; i < links.size(); ++i) {
            open.push_back(std::move(links[i]));
        }
        links = std::move(open);
    }
    for (const Link& link : links) {
        close(link.client);
        close(link.server);
    }
}
