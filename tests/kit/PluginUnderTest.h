// A built plug-in called through dlopen exactly as the program calls it, and
// the error file read back after each working export.
#pragma once

#include "CString.h"
#include "ErrorCodeRecord.h"

#include <string>
#include <vector>

namespace kit {

// Path of a deliverable's .kvx in the build's plug-in folder.
std::string PluginPath(const std::string& deliverable);

struct StepResult {
    bool called = false;         // the module loaded and had the export
    bool failed = false;         // the error file holds flag 1
    std::string message;         // its message when it failed
};

class PluginUnderTest {
public:
    explicit PluginUnderTest(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }

    CString FileId() const { return CallString("Onfileid"); }
    CString Open1() const { return CallString("OnOpen1"); }
    CString Open2() const { return CallString("OnOpen2"); }
    int Padding() const { return CallInt("Onpadding"); }
    int OpenCheck() const { return CallInt("Onopencheck"); }
    bool HasExport(const char* name) const;

    // The seven trailer fields at the end of the file, in order: compression
    // level, compression mode, processing kind, header tag, list suffix,
    // big-file extension, table-file extension.
    std::vector<std::string> TrailerFields() const;
    // The trailer's list suffix, or "-LBA.TXT" when it declares none.
    std::string ListSuffix() const;

    StepResult ExtractLba(const std::string& bigFolder, const std::string& bigName,
                          const std::string& tableFolder = "", const std::string& tableName = "") const;
    StepResult RebuildLba(const std::string& bigFolder, const std::string& bigName,
                          const std::string& tableFolder = "", const std::string& tableName = "") const;

private:
    CString CallString(const char* name) const;
    int CallInt(const char* name) const;
    StepResult Step(const char* name, const std::string& bigFolder, const std::string& bigName,
                    const std::string& tableFolder, const std::string& tableName) const;

    std::string m_path;
};

// Replaces the filter separator 0x01 by '|' so expectations read plainly.
std::string ReadableFilter(const CString& filter);

} // namespace kit
