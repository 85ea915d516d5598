// A plug-in whose display text is Latin-1, not UTF-8, as an older plug-in's
// may be. It only answers the two questions asked when it is listed and chosen.
#include "Latin1NamePlugin.h"

#include "PluginContract.h"

#define LATIN1_EXPORT extern "C" __attribute__((visibility("default")))

LATIN1_EXPORT CString Onfileid(CString)
{
    return kLatin1PluginName;
}

LATIN1_EXPORT int Onopencheck(int)
{
    return kOpenModeOneFile;
}

__attribute__((used, section(".kvx_trailer"))) static const PluginTrailerBytes kvx_trailer = {.headerTag = "No Header"};
