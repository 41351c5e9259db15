/*
 * Gives the probe pages to load without a network. The constructor binds and listens before it
 * starts the accept thread, so port() is valid and connections are queued as soon as it returns.
 * That thread passes each connection to answer() on a thread of its own, which reads the request
 * header, notes the path and writes the page or a 404. The page map is not changed after
 * construction and is read without a lock, while the list of paths is shared and guarded by the
 * mutex.
 */
#include "tests/gtk/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace pelmora::probe {

LoopbackServer::LoopbackServer(std::map<std::string, Page> pages)
    : pages_(std::move(pages))
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which asks the kernel for a free one; getsockname
    // below reads back which one it chose.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(listener_, 16) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // Both loops look at this flag at least every 100 ms while they wait. The join also covers the
    // connection threads, as serve() joins them before it returns, and the listener is closed once
    // nobody polls it.
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::vector<std::string> LoopbackServer::requested_paths()
{
    std::lock_guard lock(mutex_);
    return requested_;
}

void LoopbackServer::serve()
{
    std::vector<std::thread> connections;
    while (!stopping_) {
        pollfd waiting { listener_, POLLIN, 0 };
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0)
            connections.emplace_back([this, connection] { answer(connection); });
    }
    for (auto& thread : connections)
        thread.join();
}

void LoopbackServer::answer(int connection)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
        // The engine opens connections ahead of use: never block on one.
        pollfd readable { connection, POLLIN, 0 };
        if (poll(&readable, 1, 100) <= 0)
            continue;
        ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<size_t>(got));
    }
    std::string path;
    // For "GET /frame HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters from
    // 4, "/frame".
    if (auto first_space = request.find(' '); first_space != std::string::npos) {
        auto second_space = request.find(' ', first_space + 1);
        path = request.substr(first_space + 1, second_space - first_space - 1);
    }
    // A connection that ended without sending a request gets no answer and is not recorded.
    if (path.empty()) {
        close(connection);
        return;
    }
    if (auto query = path.find('?'); query != std::string::npos)
        path.resize(query);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so paths that end in a 404 are listed too.
        requested_.push_back(path);
    }
    std::string response;
    if (auto page = pages_.find(path); page != pages_.end()) {
        if (page->second.delay_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(page->second.delay_ms));
        response = "HTTP/1.0 200 OK\r\nContent-Type: " + page->second.content_type
            + "\r\nCache-Control: no-store\r\nContent-Length: " + std::to_string(page->second.body.size())
            + "\r\n\r\n" + page->second.body;
    } else {
        response = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    }
    size_t sent = 0;
    while (sent < response.size()) {
        ssize_t wrote = write(connection, response.data() + sent, response.size() - sent);
        if (wrote <= 0)
            break;
        sent += static_cast<size_t>(wrote);
    }
    close(connection);
}

} // namespace pelmora::probe
