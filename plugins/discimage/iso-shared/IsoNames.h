// How the disc-image plug-ins turn a directory record's identifier into the
// name they list, and how they name the parts of a file recorded in several
// extents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::disc {

enum class NameRule {
    // ISO 9660: a ';' as the second-to-last character ends the name (";1" goes).
    VersionSuffix,
    // Joliet UCS-2: a zero byte is dropped and the byte after it taken, any
    // other byte is taken; a taken ';' ends the name.
    Ucs2,
};

std::string DecodeIdentifier(std::string_view identifier, NameRule rule);

// The same file's names in different trees ("EMPTY.;1" in ISO 9660, "EMPTY"
// in Joliet or UDF, "Empty" in Rock Ridge) give one key: no version suffix,
// no trailing dot, ASCII letters upper case. Names are UTF-8.
std::string NameKey(std::string_view name);
// UTF-16 big-endian (Joliet, UDF) as UTF-8.
std::string Utf16BeToUtf8(std::string_view bytes);

// Parts of one file (flags 0x80 on every extent but the last) get a number
// before every '.' of the name: BGM.PSS in three extents lists as BGM0.PSS,
// BGM1.PSS and BGM2.PSS. The counters run over the whole listing, as records
// come, so one namer serves one call.
class MultiExtentNamer {
public:
    // part: the record carries the multi-extent flag.
    std::string Name(const std::string& name, bool part);

private:
    unsigned m_part = 0;     // number of the next part
    unsigned m_pending = 0;  // parts seen before the closing extent
};

} // namespace kelvo::disc
