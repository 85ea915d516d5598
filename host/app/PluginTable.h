// The plug-ins of the "Kelvo-Plugins" folder: every module that answers
// Onfileid, listed by its display text; and the completion sounds beside them.
// The window's lists find their records by item number, never by the text
// they show: a name that is not UTF-8 is shown converted.
#pragma once

#include "CString.h"

#include <string>
#include <vector>

struct PluginEntry {
    std::string modulePath;   // full path of the .kvx
    CString displayName;      // what Onfileid returned
    std::string fileName;     // the module's file name
};

class PluginTable {
public:
    // Room for 259 modules, as the plug-in list has always had.
    static constexpr std::size_t kCapacity = 259;

    // Lists the folder's "*.kvx" files (sorted by name, ignoring case); a
    // module that does not load or has no Onfileid is left out. Returns how
    // many were left out for want of room.
    std::size_t Scan(const std::string& pluginFolder);

    // In the order of the scan.
    const std::vector<PluginEntry>& Entries() const { return m_entries; }

    // The entries in the order the plug-in list shows them, after its
    // placeholder item: by display text, ignoring case.
    std::vector<const PluginEntry*> ListedEntries() const;

    // The entry behind item `item` of the plug-in list; nullptr for the
    // placeholder (0) or no item. Items that show one display text all reach
    // the entry the scan found first.
    const PluginEntry* EntryForListItem(int item) const;

    // The first entry showing this display text; nullptr for the placeholder
    // or any text no entry shows.
    const PluginEntry* FindByDisplayName(const CString& displayName) const;

    // How many listed modules carry the accepted module name. False, with the
    // path that could not be read, when a module file cannot be opened.
    bool CountAccepted(int& count, std::string& unreadable) const;

private:
    std::vector<PluginEntry> m_entries;
    std::vector<std::size_t> m_listOrder; // indexes into m_entries
};

// The folder's ".wav" files for the completion-sound list, and its
// sub-folders whose names end in ".wav" in brackets, sorted ignoring case.
std::vector<std::string> ListCompletionSounds(const std::string& pluginFolder);

// The file behind item `item` of the sound list, whose items are the
// placeholder and then `sounds`; empty for the placeholder or no item.
std::string CompletionSoundPath(const std::string& pluginFolder, const std::vector<std::string>& sounds, int item);

constexpr char kNoSoundItem[] = "@No Sound Selected";

// Files of a folder whose name ends with the extension (ignoring case), sorted ignoring case.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& extension);
