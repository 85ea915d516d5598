#include "PluginTable.h"

#include "MessagePump.h"
#include "PluginContract.h"
#include "PluginLibrary.h"
#include "PluginModuleFile.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix)
{
    return name.size() >= suffix.size() &&
           strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0;
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const int order = strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

enum class Kind { File, Folder };

std::vector<std::string> ListFolder(const std::string& folder, const std::string& extension, Kind kind)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == ".." || !EndsWithIgnoringCase(name, extension))
            continue;
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) != 0)
            continue;
        if ((kind == Kind::File && S_ISREG(st.st_mode)) || (kind == Kind::Folder && S_ISDIR(st.st_mode)))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

} // namespace

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& extension)
{
    return ListFolder(folder, extension, Kind::File);
}

std::size_t PluginTable::Scan(const std::string& pluginFolder)
{
    m_entries.clear();
    m_listOrder.clear();
    std::string folder = pluginFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::size_t leftOut = 0;
    for (const std::string& file : ListFilesWithExtension(folder, kPluginExtension)) {
        const std::string path = folder + file;
        CString displayName;
        PluginCallError error;
        if (!PluginLibrary::CallString(path, kExportFileId, displayName, error))
            continue;
        if (m_entries.size() == kCapacity) {
            ++leftOut;
            continue;
        }
        m_entries.push_back({path, displayName, file});
        PumpMessages();
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_listOrder.push_back(i);
    std::stable_sort(m_listOrder.begin(), m_listOrder.end(), [this](std::size_t a, std::size_t b) {
        return strcasecmp(m_entries[a].displayName.c_str(), m_entries[b].displayName.c_str()) < 0;
    });
    return leftOut;
}

std::vector<const PluginEntry*> PluginTable::ListedEntries() const
{
    std::vector<const PluginEntry*> listed;
    for (std::size_t index : m_listOrder)
        listed.push_back(&m_entries[index]);
    return listed;
}

const PluginEntry* PluginTable::EntryForListItem(int item) const
{
    if (item < 1 || static_cast<std::size_t>(item) > m_listOrder.size())
        return nullptr;
    return FindByDisplayName(m_entries[m_listOrder[static_cast<std::size_t>(item) - 1]].displayName);
}

const PluginEntry* PluginTable::FindByDisplayName(const CString& displayName) const
{
    for (const PluginEntry& entry : m_entries)
        if (entry.displayName == displayName)
            return &entry;
    return nullptr;
}

bool PluginTable::CountAccepted(int& count, std::string& unreadable) const
{
    count = 0;
    for (const PluginEntry& entry : m_entries) {
        PluginModuleFile module;
        std::string error;
        if (!ReadPluginModuleFile(entry.modulePath, module, error)) {
            unreadable = entry.modulePath;
            return false;
        }
        if (IsAcceptedModuleName(module.moduleName))
            ++count;
    }
    return true;
}

std::string CompletionSoundPath(const std::string& pluginFolder, const std::vector<std::string>& sounds, int item)
{
    if (item < 1 || static_cast<std::size_t>(item) > sounds.size())
        return {};
    return pluginFolder + sounds[static_cast<std::size_t>(item) - 1];
}

std::vector<std::string> ListCompletionSounds(const std::string& pluginFolder)
{
    std::vector<std::string> sounds = ListFolder(pluginFolder, ".wav", Kind::File);
    for (const std::string& folder : ListFolder(pluginFolder, ".wav", Kind::Folder))
        sounds.push_back("[" + folder + "]");
    std::sort(sounds.begin(), sounds.end(), LessIgnoringCase);
    return sounds;
}
