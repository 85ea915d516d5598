#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty for a regular file, else what stands there.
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

bool Refuse(int fd, WorkFileProblem& problem, std::string kind)
{
    if (fd >= 0)
        ::close(fd);
    problem.kind = std::move(kind);
    return false;
}

// Opens path with flags (O_NONBLOCK among them: open() never waits for a
// FIFO's writer) and takes the regular file there.
bool OpenRegular(const std::string& path, int flags, bool alone, BinaryFile& file, std::uint64_t& size,
                 WorkFileProblem& problem)
{
    problem = {};
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem.error = errno;
        if (errno == ELOOP && (flags & O_NOFOLLOW))
            problem.kind = kLinkKind;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem.error = errno;
        ::close(fd);
        return false;
    }
    if (std::string kind = KindOf(st.st_mode); !kind.empty())
        return Refuse(fd, problem, kind);
    if (alone && st.st_nlink > 1)
        return Refuse(fd, problem, "one of " + std::to_string(st.st_nlink) + " hard links to the same data");
    // A regular file reads and writes as usual with O_NONBLOCK set.
    file.Adopt(fd);
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

} // namespace

bool WorkFileProblem::Missing() const
{
    return kind.empty() && (error == ENOENT || error == 0);
}

std::string WorkFileProblem::Text() const
{
    if (kind.empty())
        return std::strerror(error);
    if (IsLink())
        return "it is a symbolic link, which Kelvo does not write through";
    if (kind.rfind("one of ", 0) == 0)
        return "it is " + kind + ", which would all change with it";
    return "it is " + kind + ", not a file";
}

std::string WithReason(const std::string& text, const WorkFileProblem& problem)
{
    return problem.Missing() ? text : text + ": " + problem.Text();
}

bool OpenWorkInput(const std::string& path, BinaryFile& file, std::uint64_t& size, WorkFileProblem& problem)
{
    return OpenRegular(path, O_RDONLY, false, file, size, problem);
}

bool OpenWorkPatchTarget(const std::string& path, BinaryFile& file, std::uint64_t& size, WorkFileProblem& problem)
{
    return OpenRegular(path, O_RDWR | O_NOFOLLOW, true, file, size, problem);
}

int OpenWorkFolder(const std::string& path, WorkFileProblem& problem)
{
    problem = {};
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        problem.error = errno;
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    problem.error = errno;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0)
        problem.kind = S_ISLNK(st.st_mode) ? kLinkKind : S_ISREG(st.st_mode) ? "a file" : KindOf(st.st_mode);
    return -1;
}

bool ReadListHead(const std::string& path, std::string& firstLine, bool& empty, WorkFileProblem& problem)
{
    BinaryFile list;
    std::uint64_t size = 0;
    if (!OpenWorkInput(path, list, size, problem))
        return false;
    empty = size == 0;
    firstLine.clear();
    char block[4096];
    // A line is at most a few KiB; a file without a line end is not read whole.
    constexpr std::uint64_t kLongestHead = 64 * 1024;
    for (std::uint64_t at = 0; at < size && at < kLongestHead;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, size - at));
        if (!list.ReadAt(at, block, piece)) {
            problem.error = errno;
            return false;
        }
        const std::string_view read(block, piece);
        const std::size_t end = read.find_first_of("\r\n");
        firstLine.append(read.substr(0, end));
        if (end != std::string_view::npos)
            break;
        at += piece;
    }
    return true;
}
