// A text as one sh word, whatever characters it holds.
#pragma once

#include <string>
#include <string_view>

// Single-quoted, as sh reads it back: 'it'\''s' for it's.
inline std::string ShellQuoted(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}
