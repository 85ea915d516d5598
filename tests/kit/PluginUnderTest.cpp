#include "PluginUnderTest.h"

#include "PluginLibrary.h"
#include "PluginModuleFile.h"

#include <algorithm>
#include <stdexcept>

#ifndef KELVO_PLUGIN_DIR
#error "KELVO_PLUGIN_DIR must name the build's plug-in folder"
#endif

namespace kit {

std::string PluginPath(const std::string& deliverable)
{
    return std::string(KELVO_PLUGIN_DIR) + "/" + deliverable + ".kvx";
}

CString PluginUnderTest::CallString(const char* name) const
{
    CString result("ignored by the plug-in");
    PluginCallError error;
    if (!PluginLibrary::CallString(m_path, name, result, error))
        throw std::runtime_error(m_path + ": " + name + ": " + error.detail);
    return result;
}

int PluginUnderTest::CallInt(const char* name) const
{
    int result = 0;
    PluginCallError error;
    if (!PluginLibrary::CallInt(m_path, name, -12345, result, error))
        throw std::runtime_error(m_path + ": " + name + ": " + error.detail);
    return result;
}

bool PluginUnderTest::HasExport(const char* name) const
{
    return PluginLibrary::HasExport(m_path, name);
}

std::vector<std::string> PluginUnderTest::TrailerFields() const
{
    PluginModuleFile module;
    std::string error;
    if (!ReadPluginModuleFile(m_path, module, error))
        throw std::runtime_error(m_path + ": " + error);
    const PluginTrailer& t = module.trailer;
    return {t.compressionLevel.str(), t.compressionMode.str(), t.processingKind.str(), t.headerTag.str(),
            t.listSuffix.str(), t.bigFileExtension.str(), t.tableFileExtension.str()};
}

std::string PluginUnderTest::ListSuffix() const
{
    const std::string suffix = TrailerFields()[4];
    return suffix.empty() ? "-LBA.TXT" : suffix;
}

StepResult PluginUnderTest::Step(const char* name, const std::string& bigFolder, const std::string& bigName,
                                 const std::string& tableFolder, const std::string& tableName) const
{
    StepResult result;
    // A stale record must never pass for this call's result.
    RemoveErrorCodeRecord();
    PluginCallError error;
    result.called = PluginLibrary::CallStep(m_path, name, bigFolder.c_str(), bigName.c_str(), tableFolder.c_str(),
                                            tableName.c_str(), error);
    if (!result.called)
        throw std::runtime_error(m_path + ": " + name + ": " + error.detail);
    const auto record = ReadErrorCodeRecord();
    if (!record)
        throw std::runtime_error(std::string(name) + " left no error file");
    result.failed = record->flag == 1;
    if (result.failed)
        result.message = record->message;
    return result;
}

StepResult PluginUnderTest::ExtractLba(const std::string& bigFolder, const std::string& bigName,
                                       const std::string& tableFolder, const std::string& tableName) const
{
    return Step("EXTRACTLBA", bigFolder, bigName, tableFolder, tableName);
}

StepResult PluginUnderTest::RebuildLba(const std::string& bigFolder, const std::string& bigName,
                                       const std::string& tableFolder, const std::string& tableName) const
{
    return Step("REBUILDLBA", bigFolder, bigName, tableFolder, tableName);
}

std::string ReadableFilter(const CString& filter)
{
    std::string text = filter.str();
    std::replace(text.begin(), text.end(), '\x01', '|');
    return text;
}

} // namespace kit
