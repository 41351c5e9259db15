#pragma once

// One owner for the website data: an exclusive lock on a file in the store's
// directory, held for the life of the process. The kernel drops it when the
// process ends, however it ends, so a crash leaves nothing stale behind. Both
// backends take it: on macOS, Launch Services keeps one instance of the bundle,
// but its executable run directly starts another process on the same store.

#include <string>

namespace pelmora::platform {

class StoreLock {
public:
    enum class Result {
        Taken,
        // Another process holds it: that process owns the store.
        HeldElsewhere,
        // The directory or the lock file cannot be made, or the file system has no locks;
        // nothing tells whether another process uses the store.
        Unavailable,
    };

    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Creates `directory` when missing (the first owner's only write before the engine's).
    Result take(const std::string& directory);

private:
    int fd_ { -1 };
};

} // namespace pelmora::platform
