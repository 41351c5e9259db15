#pragma once

// A named thread with a fixed stack size, run to completion.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace pelmora::thread {

struct ThreadOptions {
    // At most 15 bytes: the Linux limit for a thread name.
    std::string name;
    size_t stack_size { 0 };
};

// Runs `body` on a new thread with the given name and stack size and waits for
// it to finish. Fails, without running `body`, with the system's message when
// the thread cannot be created.
std::expected<void, std::string> run_and_join(const ThreadOptions& options, std::function<void()> body);

} // namespace pelmora::thread
