// The user's folders for kept files follow the XDG variables and
// user-dirs.dirs, and fall back to the home folder's usual places.
#include "UserFolders.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears a variable for the scope and restores it afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(UserFoldersTest, TheLogGoesToTheDataFolder)
{
    ScopedVariable home("HOME", "/home/u");
    {
        ScopedVariable data("XDG_DATA_HOME", "/data/here/");
        EXPECT_EQ(UserDataFolder(), "/data/here/kelvo/");
    }
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedVariable data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(UserDataFolder(), "/home/u/.local/share/kelvo/");
    }
}

TEST(UserFoldersTest, PicturesComeFromTheVariableThenUserDirsThenTheHome)
{
    kit::ScratchFolder config;
    ScopedVariable home("HOME", "/home/u");
    ScopedVariable configHome("XDG_CONFIG_HOME", config.Path().c_str());
    {
        ScopedVariable pictures("XDG_PICTURES_DIR", "/media/shots");
        EXPECT_EQ(UserPicturesFolder(), "/media/shots/");
    }
    ScopedVariable pictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(UserPicturesFolder(), "/home/u/Pictures/") << "no user-dirs.dirs";

    const struct {
        const char* line;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/u/Bilder/"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos/"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", "/home/u/Pictures/"}, // the home itself: no pictures folder
        {"XDG_PICTURES_DIR=\"unfinished", "/home/u/Pictures/"},
        {"# XDG_PICTURES_DIR=\"$HOME/Commented\"", "/home/u/Pictures/"},
    };
    for (const auto& each : cases) {
        config.Write("user-dirs.dirs", std::string("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") + each.line + "\n");
        EXPECT_EQ(UserPicturesFolder(), each.folder) << each.line;
    }
}
