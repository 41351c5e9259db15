#pragma once

// A minimal HTTP/1.0 server on 127.0.0.1 for the backend probe: serves fixed
// pages by path and records every request path. One thread per connection.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelmora::probe {

struct Page {
    std::string content_type;
    std::string body;
    int delay_ms { 0 }; // answered this late, to keep a navigation provisional
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::map<std::string, Page> pages);
    ~LoopbackServer();

    uint16_t port() const { return port_; }
    std::vector<std::string> requested_paths();

private:
    void serve();
    void answer(int connection);

    std::map<std::string, Page> pages_;
    int listener_ { -1 };
    uint16_t port_ { 0 };
    std::atomic<bool> stopping_ { false };
    std::mutex mutex_;
    std::vector<std::string> requested_;
    std::thread thread_;
};

} // namespace pelmora::probe
