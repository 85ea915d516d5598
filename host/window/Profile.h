// The settings the main window keeps between runs, in section "Version 2.0"
// of a settings file in the user's config folder.
#pragma once

#include <memory>
#include <string>

class wxConfigBase;
class wxFileConfig;

struct ProfileValues {
    std::string background;  // "Kelvo": the background picture's path
    int alwaysOnTop = 0;     // "Always on Top"
    int skin = 0;            // "Skin": 0 follows today's month, 1 to 12 fix one
    int style = 0;           // "Style": menu draw style 0, 2, 4, 6 or 8
    int color = 0;           // "Color": tooltip colour theme 1 to 11, 0 none
    std::string savePath;    // "Savepath": the folder of the last big file
};

class Profile {
public:
    // The settings file; DefaultPath() for the user's own.
    explicit Profile(const std::string& path);
    ~Profile();

    ProfileValues Read() const;
    void Write(const ProfileValues& values);

    // The same file for the tool dialogs, which keep their values through wxConfigBase.
    wxConfigBase& Config();

    // $XDG_CONFIG_HOME (or ~/.config) + "/kelvo/Kelvo v2.0.ini".
    static std::string DefaultPath();

private:
    std::unique_ptr<wxFileConfig> m_config;
};
