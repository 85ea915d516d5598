#include "StoredName.h"

namespace {

bool NeedsEscape(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == '|';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EncodeStoredName(std::string_view stored)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(stored.size());
    for (char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (!NeedsEscape(byte)) {
            name += c;
            continue;
        }
        name += kStoredNameEscape;
        name += digits[byte >> 4];
        name += digits[byte & 0xF];
    }
    return name;
}

std::string DecodeStoredName(std::string_view listName)
{
    std::string stored;
    stored.reserve(listName.size());
    for (std::size_t i = 0; i < listName.size(); ++i) {
        if (listName[i] == kStoredNameEscape && i + 2 < listName.size()) {
            const int high = HexValue(listName[i + 1]);
            const int low = HexValue(listName[i + 2]);
            if (high >= 0 && low >= 0) {
                stored += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        stored += listName[i];
    }
    return stored;
}
