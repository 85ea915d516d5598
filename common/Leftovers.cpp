#include "Leftovers.h"

#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kTemporaryMark[] = ".kvtmp-";

// The decimal number at the start of text, with where it ends; 0 when none.
long LeadingNumber(const char* text, const char*& end)
{
    long value = 0;
    for (end = text; *end >= '0' && *end <= '9' && end - text < 10; ++end)
        value = value * 10 + (*end - '0');
    return end == text ? 0 : value;
}

bool ProcessEnded(long pid)
{
    if (pid <= 0 || pid == static_cast<long>(::getpid()))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveIn(int folder, bool deep, int depth)
{
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return;
    }
    while (const dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = item->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG && ProcessEnded(TemporaryOwner(name)))
            ::unlinkat(::dirfd(dir), name, 0);
        else if (type == DT_DIR && deep && depth < 64) {
            const int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                RemoveIn(sub, deep, depth + 1);
        }
    }
    ::closedir(dir);
}

int RemoveOne(const char* path, const struct stat*, int, FTW*)
{
    ::remove(path);
    return 0;
}

} // namespace

std::string TemporarySuffix(unsigned number)
{
    return kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(number);
}

long TemporaryOwner(const std::string& name)
{
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos)
        return 0;
    const char* end = nullptr;
    const long pid = LeadingNumber(name.c_str() + mark + std::strlen(kTemporaryMark), end);
    if (pid == 0 || *end != '-')
        return 0;
    const char* last = nullptr;
    LeadingNumber(end + 1, last);
    return last != end + 1 && *last == '\0' ? pid : 0;
}

void RemoveLeftoverTemporaries(const std::string& folder, bool deep)
{
    // The work folder may be a link of the user's; a folder of ours below it never is.
    std::string path = folder.empty() ? std::string(".") : folder;
    while (deep && path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (deep ? O_NOFOLLOW : 0));
    if (fd >= 0)
        RemoveIn(fd, deep, 0);
}

void RemoveLeftoverProcessFolders()
{
    std::string user, error;
    if (!GetUserTempFolder(user, error))
        return;
    DIR* dir = ::opendir(user.c_str());
    if (!dir)
        return;
    const std::size_t prefix = std::strlen(kProcessFolderPrefix);
    while (const dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (std::strncmp(name, kProcessFolderPrefix, prefix) != 0)
            continue;
        const char* end = nullptr;
        const long pid = LeadingNumber(name + prefix, end);
        struct stat st {};
        if (*end != '-' || !ProcessEnded(pid) || ::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        ::nftw((user + name).c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    ::closedir(dir);
}
