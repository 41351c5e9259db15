#include "platform/store_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace pelmora::platform {

StoreLock::~StoreLock()
{
    if (fd_ >= 0)
        close(fd_);
}

StoreLock::Result StoreLock::take(const std::string& directory)
{
    if (fd_ >= 0)
        return Result::Taken;
    // An existing directory and lock file are opened without a change to either, so a
    // process that finds the lock held has written nothing.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
        return Result::Unavailable;
    std::string path = directory + "/instance.lock";
    // Close-on-exec: the engine's helper processes must not inherit, and so outlive
    // the process with, the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int reason = errno;
        close(fd);
        return reason == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Taken;
}

} // namespace pelmora::platform
