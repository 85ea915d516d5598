#include "ListColumnHex.h"

bool ParseHex8(const char* eightChars, std::uint32_t& value)
{
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = eightChars[i];
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return false;
        result = (result << 4) | digit;
    }
    value = result;
    return true;
}
