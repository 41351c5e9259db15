#pragma once

// One owner for the website data, as on Linux: an exclusive lock on a file in
// the website store's directory, held for the life of the process (the kernel
// drops it when the process ends, however it ends). Launch Services keeps one
// instance of the bundle, but its executable run directly starts another
// process on the same store; the lock keeps that one out.

#include <string>

namespace pelmora::platform::macos {

// Where WKWebsiteDataStore's default store keeps the data of the application
// `application_id` (its bundle identifier) for the user whose home is `home`.
std::string website_store_directory(const std::string& home, const std::string& application_id);

class StoreLock {
public:
    enum class Result {
        Taken,
        // Another process holds it: that process owns the store.
        HeldElsewhere,
        // The directory or the lock file cannot be made, or the file system has no
        // locks; nothing tells whether another process uses the store.
        Unavailable,
    };

    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Creates `directory` when missing.
    Result take(const std::string& directory);

private:
    int fd_ { -1 };
};

} // namespace pelmora::platform::macos
