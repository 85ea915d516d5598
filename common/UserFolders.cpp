#include "UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

// XDG variables count only when they hold an absolute path.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// XDG_PICTURES_DIR="$HOME/Pictures" in $XDG_CONFIG_HOME/user-dirs.dirs.
std::string PicturesFromUserDirs(const std::string& home)
{
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos)
            return {};
        std::string value = line.substr(key.size(), end - key.size());
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // A value that names the home itself means "no such folder".
        if (value.empty() || value[0] != '/' || WithSlash(value) == WithSlash(home))
            return {};
        return value;
    }
    return {};
}

} // namespace

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string UserDataFolder()
{
    std::string data = AbsoluteVariable("XDG_DATA_HOME");
    if (data.empty())
        data = HomeFolder() + "/.local/share";
    return WithSlash(data) + "kelvo/";
}

std::string UserPicturesFolder()
{
    std::string pictures = AbsoluteVariable("XDG_PICTURES_DIR");
    const std::string home = HomeFolder();
    if (pictures.empty())
        pictures = PicturesFromUserDirs(home);
    if (pictures.empty())
        pictures = home + "/Pictures";
    return WithSlash(pictures);
}
