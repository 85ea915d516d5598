#include "BinaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

static bool IsRegularOrDevice(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return true;
}

bool BinaryFile::OpenExisting(const std::string& path, int flags)
{
    Close();
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (m_fd >= 0 && !IsRegularOrDevice(m_fd)) {
        const int saved = errno;
        Close();
        errno = saved;
    }
    return m_fd >= 0;
}

bool BinaryFile::OpenRead(const std::string& path)
{
    return OpenExisting(path, O_RDONLY);
}

bool BinaryFile::OpenReadWrite(const std::string& path)
{
    return OpenExisting(path, O_RDWR);
}

bool BinaryFile::CreateExclusive(const std::string& path, int mode)
{
    Close();
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    return m_fd >= 0;
}

void BinaryFile::Adopt(int fd)
{
    Close();
    m_fd = fd;
}

int BinaryFile::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool BinaryFile::Close()
{
    if (m_fd < 0)
        return true;
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0;
}

bool BinaryFile::Size(std::uint64_t& size) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool BinaryFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const
{
    auto* out = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(m_fd, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        out += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

bool BinaryFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t length)
{
    const auto* in = static_cast<const char*>(buffer);
    while (length > 0) {
        const ssize_t put = ::pwrite(m_fd, in, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        in += put;
        offset += static_cast<std::uint64_t>(put);
        length -= static_cast<std::size_t>(put);
    }
    return true;
}

bool BinaryFile::Write(const void* buffer, std::size_t length)
{
    const auto* in = static_cast<const char*>(buffer);
    while (length > 0) {
        const ssize_t put = ::write(m_fd, in, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        in += put;
        length -= static_cast<std::size_t>(put);
    }
    return true;
}

bool BinaryFile::Truncate(std::uint64_t length)
{
    return ::ftruncate(m_fd, static_cast<off_t>(length)) == 0;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    BinaryFile file;
    std::uint64_t size = 0;
    if (!file.OpenRead(path) || !file.Size(size))
        return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 || file.ReadAt(0, bytes.data(), bytes.size());
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool GetFileSize(const std::string& path, std::uint64_t& size)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}
