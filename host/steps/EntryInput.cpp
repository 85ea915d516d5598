#include "EntryInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISDIR(mode))
        return "a folder";
    return "not a file";
}

} // namespace

bool DescribeNonRegular(const std::string& path, std::string& kind)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    kind = KindOf(st.st_mode);
    return true;
}

EntryInput::~EntryInput()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool EntryInput::Open(const std::string& path, std::string& kind)
{
    kind.clear();
    // O_NONBLOCK: open() never waits for a FIFO's writer. A regular file then
    // gets its ordinary reads back.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (kind = KindOf(st.st_mode), !kind.empty()) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
    return true;
}
