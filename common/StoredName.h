// An entry's stored name (the archive's bytes) as it stands in a list line.
// Most names stand as they are. A byte that a line cannot hold or that would
// change how the line is read (CR, LF, other control bytes, '|') stands as
// the escape byte 0x10 and two hexadecimal digits, and so does 0x10 itself:
// the list keeps every stored name exactly, so a rebuild that writes names
// gives back the archive's own. Older lists, whose names never hold such
// bytes, read the same.
#pragma once

#include <string>
#include <string_view>

constexpr char kStoredNameEscape = '\x10';

// The name as a list line holds it.
std::string EncodeStoredName(std::string_view stored);
// The stored name of a list name; an escape byte not followed by two
// hexadecimal digits stands for itself.
std::string DecodeStoredName(std::string_view listName);
