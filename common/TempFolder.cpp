#include "TempFolder.h"

#include "UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ChooseFolder()
{
    if (const char* dir = std::getenv("KELVO_TEMP_DIR"); dir && *dir)
        return dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/kelvo";
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + "/.cache/kelvo/tmp";
}

// mkdir -p where only the last folder gets the private mode.
void CreateFolderChain(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
    ::mkdir(path.c_str(), 0700);
}

// Empty when path is a folder of ours and no link, else what is wrong.
std::string ProblemWith(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "cannot create " + path + ": " + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return path + " is a symbolic link; remove it or set KELVO_TEMP_DIR";
    if (!S_ISDIR(st.st_mode))
        return path + " is not a folder; remove it or set KELVO_TEMP_DIR";
    if (st.st_uid != ::geteuid())
        return path + " belongs to another user; set KELVO_TEMP_DIR to a folder of your own";
    return {};
}

std::string ProcessPrefix(const std::string& userFolder)
{
    return userFolder + kProcessFolderPrefix + std::to_string(::getpid()) + "-";
}

// The folder this module made, for the removal at exit.
char g_madeHere[4096];

int RemoveOne(const char* path, const struct stat*, int, FTW*)
{
    ::remove(path);
    return 0;
}

void RemoveProcessFolder()
{
    // A forked child that exits must not take its parent's folder along.
    if (g_madeHere[0] == '\0')
        return;
    const std::string folder = g_madeHere;
    const std::string mine = "/" + std::string(kProcessFolderPrefix) + std::to_string(::getpid()) + "-";
    if (folder.find(mine) != std::string::npos)
        ::nftw(folder.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    g_madeHere[0] = '\0';
}

void RemoveAtExit(const std::string& folder)
{
    if (folder.size() >= sizeof g_madeHere)
        return;
    const bool registered = g_madeHere[0] != '\0';
    std::memcpy(g_madeHere, folder.c_str(), folder.size() + 1);
    static bool s_registered = false;
    if (!registered && !s_registered) {
        s_registered = true;
        std::atexit(RemoveProcessFolder);
    }
}

} // namespace

bool GetUserTempFolder(std::string& folder, std::string& error)
{
    std::string path = ChooseFolder();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty()) {
        error = "no home folder to keep temporary files in";
        return false;
    }
    CreateFolderChain(path);
    error = ProblemWith(path);
    if (!error.empty())
        return false;
    folder = path + "/";
    return true;
}

bool GetPrivateTempFolder(std::string& folder, std::string& error)
{
    std::string user;
    if (!GetUserTempFolder(user, error))
        return false;
    const std::string prefix = ProcessPrefix(user);
    // Named by this process (or an earlier module of it): used again, and made
    // again where a module that made it has gone and taken it along.
    if (const char* named = std::getenv(kProcessTempFolderVariable);
        named && std::strncmp(named, prefix.c_str(), prefix.size()) == 0 &&
        std::strchr(named + prefix.size(), '/') == nullptr) {
        const std::string path = named;
        if (::mkdir(path.c_str(), 0700) == 0)
            RemoveAtExit(path);
        error = ProblemWith(path);
        if (!error.empty())
            return false;
        folder = path + "/";
        return true;
    }
    std::string path = prefix + "XXXXXX";
    if (!::mkdtemp(path.data())) {
        error = "cannot create a folder in " + user + ": " + std::strerror(errno);
        return false;
    }
    RemoveAtExit(path);
    ::setenv(kProcessTempFolderVariable, path.c_str(), 1);
    folder = path + "/";
    return true;
}
