#include "EntryOutput.h"

#include "Leftovers.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string LinkInTheWay(const std::string& path)
{
    return path + " is a symbolic link; Extract File writes nothing through links below the extraction folder. "
                  "Remove the link and extract again";
}

std::string NotAFolder(const std::string& path)
{
    return path + " is in the way of a folder the list names; move it away and extract again";
}

std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The extraction folder itself is never followed: a link planted there would
// send every entry, and the replacement of any file, to the link's target.
std::string RootRefused(const std::string& root, const WorkFileProblem& refused)
{
    const std::string folder = WithoutSlash(root);
    if (refused.IsLink())
        return folder + " is a symbolic link; Extract File extracts only into a folder of its own. Remove the link "
                        "and extract again (to extract onto another disk, mount or bind a folder there)";
    if (!refused.kind.empty())
        return folder + " is in the way of the extraction folder; move it away and extract again";
    return "cannot open the folder " + folder + ": " + refused.Text();
}

} // namespace

EntryOutput::~EntryOutput()
{
    Discard();
    CloseFolder();
}

std::string EntryOutput::CheckWay(const std::string& root, const std::string& relative)
{
    if (!m_checked.count(root)) {
        struct stat st {};
        if (::lstat(WithoutSlash(root).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            WorkFileProblem refused;
            refused.kind = S_ISLNK(st.st_mode) ? kLinkKind : "not a folder";
            return RootRefused(root, refused);
        }
        m_checked.insert(root);
    }
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string path = root + relative.substr(0, slash);
        if (m_checked.count(path))
            continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return {}; // created later, as a real folder; nothing below it exists either
        if (S_ISLNK(st.st_mode))
            return LinkInTheWay(path);
        if (!S_ISDIR(st.st_mode))
            return NotAFolder(path);
        m_checked.insert(path);
    }
    return {};
}

void EntryOutput::CloseFolder()
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_folderPath.clear();
}

bool EntryOutput::OpenFolder(const std::string& root, const std::string& folder, std::string& problem)
{
    if (m_folder >= 0 && m_folderPath == root + folder)
        return true;
    CloseFolder();
    WorkFileProblem refused;
    int fd = OpenWorkFolder(root, refused);
    if (fd < 0) {
        problem = RootRefused(root, refused);
        return false;
    }
    std::string path = root;
    for (std::size_t start = 0; start < folder.size();) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string component = folder.substr(start, end - start);
        path += component;
        if (::mkdirat(fd, component.c_str(), 0777) != 0 && errno != EEXIST) {
            problem = "cannot create the folder " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        const int next = ::openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int why = errno;
        // With O_DIRECTORY a link answers ENOTDIR, as a file does.
        struct stat st {};
        const bool link = next < 0 && ::fstatat(fd, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(st.st_mode);
        ::close(fd);
        if (next < 0) {
            problem = link ? LinkInTheWay(path) : why == ENOTDIR ? NotAFolder(path) : path + ": " + std::strerror(why);
            return false;
        }
        fd = next;
        path += '/';
        start = end + 1;
    }
    m_folder = fd;
    m_folderPath = root + folder;
    return true;
}

bool EntryOutput::Create(const std::string& root, const std::string& relative, std::string& problem)
{
    Discard();
    const std::size_t slash = relative.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    if (!OpenFolder(root, folder, problem))
        return false;
    m_name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    const std::string prefix = root + (folder.empty() ? std::string() : folder + "/");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporarySuffix(m_count++);
        const int fd = ::openat(m_folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporaryName = name;
            m_temporaryPath = prefix + name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    problem = std::strerror(errno);
    return false;
}

bool EntryOutput::WriteAt(std::uint64_t offset, const void* bytes, std::size_t length)
{
    const char* from = static_cast<const char*>(bytes);
    for (std::size_t put = 0; put < length;) {
        const ssize_t written = ::pwrite(m_fd, from + put, length - put, static_cast<off_t>(offset + put));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        put += static_cast<std::size_t>(written);
    }
    return true;
}

bool EntryOutput::Commit(std::string& problem)
{
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
        problem = std::strerror(errno);
        Discard();
        return false;
    }
    // rename replaces whatever lies at the name itself (a link is replaced,
    // not followed); only a folder there refuses it.
    if (::renameat(m_folder, m_temporaryName.c_str(), m_folder, m_name.c_str()) != 0) {
        problem = errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST
                      ? "a folder of that name is in the way; move it away and extract again"
                      : std::strerror(errno);
        Discard();
        return false;
    }
    m_temporaryName.clear();
    m_temporaryPath.clear();
    return true;
}

void EntryOutput::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporaryName.empty() && m_folder >= 0)
        ::unlinkat(m_folder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    m_temporaryPath.clear();
}
