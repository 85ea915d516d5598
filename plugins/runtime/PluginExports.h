// Turns a plug-in's descriptor into its exports. A plug-in source ends with
// exactly one of:
//
//   KELVO_ONE_FILE_PLUGIN(kDescriptor)   six exports, open mode 1
//   KELVO_TWO_FILE_PLUGIN(kDescriptor)   seven exports (with OnOpen2), open mode 2 or 3
//
// The descriptor's trailer lands in section .kvx_trailer, from which the build
// copies it to the end of the file.
#pragma once

#include "ExtractLba.h"
#include "PluginFailure.h"
#include "PluginDescriptor.h"
#include "RebuildLba.h"

#define KELVO_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(KELVO_SANITIZED_BUILD)
// GCC 12's undefined-behaviour checks keep a shared function's address from
// folding against null, so only the plain build checks the hooks.
#define KELVO_EXCLUSIVE_HOOKS_CHECK(descriptor) static_assert(true)
#else
#define KELVO_EXCLUSIVE_HOOKS_CHECK(descriptor)                                                  \
    static_assert((descriptor).ExtractHooksExclusive(),                                          \
                  "extractWhole excludes magic, extract and table; extract excludes table");     \
    static_assert((descriptor).RebuildHooksExclusive(),                                          \
                  "rebuildWhole, sideTable and a copied table exclude each other")
#endif

#define KELVO_COMMON_EXPORTS(descriptor)                                                                   \
    static_assert((descriptor).listColumns >= 3 && (descriptor).listColumns <= 5, "3 to 5 list columns"); \
    KELVO_EXCLUSIVE_HOOKS_CHECK(descriptor);                                                               \
    __attribute__((used, section(".kvx_trailer"))) static const PluginTrailerBytes kvx_trailer =           \
        (descriptor).trailer;                                                                              \
    KELVO_PLUGIN_EXPORT void EXTRACTLBA(CString bigFolder, CString bigName, CString tableFolder,          \
                                        CString tableName)                                               \
    {                                                                                                      \
        kelvo::RunExtractLba(descriptor, {bigFolder.str(), bigName.str(), tableFolder.str(),              \
                                          tableName.str()});                                              \
    }                                                                                                      \
    KELVO_PLUGIN_EXPORT void REBUILDLBA(CString bigFolder, CString bigName, CString tableFolder,          \
                                        CString tableName)                                               \
    {                                                                                                      \
        kelvo::RunRebuildLba(descriptor, {bigFolder.str(), bigName.str(), tableFolder.str(),              \
                                          tableName.str()});                                              \
    }                                                                                                      \
    KELVO_PLUGIN_EXPORT CString OnOpen1(CString) { return CString((descriptor).bigFileFilter); }         \
    KELVO_PLUGIN_EXPORT CString Onfileid(CString) { return CString((descriptor).displayName); }          \
    KELVO_PLUGIN_EXPORT int Onpadding(int) { return (descriptor).padding; }                              \
    KELVO_PLUGIN_EXPORT int Onopencheck(int) { return (descriptor).openMode; }

#define KELVO_ONE_FILE_PLUGIN(descriptor)                                                    \
    static_assert((descriptor).openMode == kOpenModeOneFile, "a one-file plug-in");         \
    static_assert((descriptor).tableFileFilter == nullptr, "one-file plug-ins have no OnOpen2"); \
    KELVO_COMMON_EXPORTS(descriptor)

#define KELVO_TWO_FILE_PLUGIN(descriptor)                                                    \
    static_assert((descriptor).openMode == kOpenModeTableNamesLists ||                      \
                      (descriptor).openMode == kOpenModeBigNamesLists,                      \
                  "a two-file plug-in");                                                     \
    static_assert((descriptor).tableFileFilter != nullptr, "two-file plug-ins have OnOpen2"); \
    KELVO_COMMON_EXPORTS(descriptor)                                                         \
    KELVO_PLUGIN_EXPORT CString OnOpen2(CString) { return CString((descriptor).tableFileFilter); }
