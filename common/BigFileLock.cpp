#include "BigFileLock.h"

#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long ReadHolder(int fd)
{
    char text[24] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    return got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace

BigFileLock::Outcome BigFileLock::Take(const std::string& bigFile, long& holder, std::string& error)
{
    Release();
    holder = 0;
    struct stat big {};
    if (::stat(bigFile.c_str(), &big) != 0)
        return Outcome::Taken;
    std::string folder;
    if (!GetUserTempFolder(folder, error))
        return Outcome::Failed;
    const std::string path = folder + "busy-" + std::to_string(big.st_dev) + "-" + std::to_string(big.st_ino);
    // A holder that ends removes the file; one we opened just before that is
    // no longer the file at the name, so try again with the new one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot create " + path + ": " + std::strerror(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            holder = ReadHolder(fd);
            ::close(fd);
            if (why == EWOULDBLOCK)
                return Outcome::HeldElsewhere;
            error = "cannot lock " + path + ": " + std::strerror(why);
            return Outcome::Failed;
        }
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            const std::string pid = std::to_string(::getpid());
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
                // The pid only names the holder in a message; the lock holds without it.
            }
            m_fd = fd;
            m_path = path;
            return Outcome::Taken;
        }
        ::close(fd);
    }
    error = "cannot lock " + path;
    return Outcome::Failed;
}

void BigFileLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no other process locks a file that is gone.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
