// The test plug-in "latin1-name": its display text is Latin-1 ("Café" with
// the é as the one byte 0xE9), which is not valid UTF-8.
#pragma once

constexpr char kLatin1PluginName[] = "PS2 Caf\xE9 *.LAT";
constexpr char kLatin1PluginFile[] = "latin1-name.kvx";
