#include "Profile.h"

#include "FolderCreation.h"

#include <wx/fileconf.h>

#include <cstdlib>

namespace {

constexpr char kSection[] = "/Version 2.0/";

wxString Key(const char* name)
{
    return wxString(kSection) + name;
}

} // namespace

Profile::Profile(const std::string& path)
{
    MakeDirectories(path);
    m_config = std::make_unique<wxFileConfig>("Kelvo v2.0", "Kelvo by Tarq", wxString::FromUTF8(path), wxString(),
                                              wxCONFIG_USE_LOCAL_FILE);
}

Profile::~Profile() = default;

ProfileValues Profile::Read() const
{
    ProfileValues values;
    values.background = m_config->Read(Key("Kelvo"), wxString()).utf8_string();
    values.alwaysOnTop = static_cast<int>(m_config->ReadLong(Key("Always on Top"), 0));
    values.skin = static_cast<int>(m_config->ReadLong(Key("Skin"), 0));
    values.style = static_cast<int>(m_config->ReadLong(Key("Style"), 0));
    values.color = static_cast<int>(m_config->ReadLong(Key("Color"), 0));
    values.savePath = m_config->Read(Key("Savepath"), wxString()).utf8_string();
    return values;
}

void Profile::Write(const ProfileValues& values)
{
    m_config->Write(Key("Kelvo"), wxString::FromUTF8(values.background));
    m_config->Write(Key("Always on Top"), values.alwaysOnTop);
    m_config->Write(Key("Skin"), values.skin);
    m_config->Write(Key("Style"), values.style);
    m_config->Write(Key("Color"), values.color);
    m_config->Write(Key("Savepath"), wxString::FromUTF8(values.savePath));
    m_config->Flush();
}

wxConfigBase& Profile::Config()
{
    return *m_config;
}

std::string Profile::DefaultPath()
{
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        folder = ".";
    return folder + "/kelvo/Kelvo v2.0.ini";
}
