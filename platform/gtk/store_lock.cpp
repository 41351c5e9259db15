#include "platform/gtk/store_lock.h"

#include <glib.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pelmora::platform::gtk {

namespace {

constexpr const char* lock_file_name = "instance.lock";

} // namespace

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
    if (g_mkdir_with_parents(directory.c_str(), 0700) != 0)
        return Result::Unavailable;
    char* path = g_build_filename(directory.c_str(), lock_file_name, nullptr);
    // Close-on-exec: the engine's helper processes must not inherit, and so outlive
    // the process with, the lock.
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    g_free(path);
    if (fd < 0)
        return Result::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Taken;
}

} // namespace pelmora::platform::gtk
