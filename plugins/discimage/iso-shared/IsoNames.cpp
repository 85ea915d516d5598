#include "IsoNames.h"

namespace kelvo::disc {

namespace {

std::string NumberDots(const std::string& name, unsigned number)
{
    const std::string digits = std::to_string(number);
    std::string numbered;
    numbered.reserve(name.size() + 4 * digits.size());
    for (char c : name) {
        if (c == '.')
            numbered += digits;
        numbered += c;
    }
    return numbered;
}

} // namespace

std::string DecodeIdentifier(std::string_view identifier, NameRule rule)
{
    if (rule == NameRule::VersionSuffix) {
        const std::size_t n = identifier.size();
        if (n >= 2 && identifier[n - 2] == ';')
            return std::string(identifier.substr(0, n - 2));
        return std::string(identifier);
    }
    std::string name;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        if (identifier[i] == '\0' && ++i == identifier.size())
            break;
        if (identifier[i] == ';')
            break;
        name += identifier[i];
    }
    return name;
}

std::string NameKey(std::string_view name)
{
    const std::size_t semicolon = name.rfind(';');
    if (semicolon != std::string_view::npos &&
        name.find_first_not_of("0123456789", semicolon + 1) == std::string_view::npos)
        name = name.substr(0, semicolon);
    while (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

std::string Utf16BeToUtf8(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (unit < 0x800) {
            text += static_cast<char>(0xC0 | unit >> 6);
            text += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Surrogates pass one by one: the key only has to be the same for the same name.
            text += static_cast<char>(0xE0 | unit >> 12);
            text += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return text;
}

std::string MultiExtentNamer::Name(const std::string& name, bool part)
{
    if (part) {
        std::string numbered = NumberDots(name, m_part);
        m_pending = ++m_part;
        return numbered;
    }
    m_part = 0;
    if (m_pending == 0)
        return name;
    std::string numbered = NumberDots(name, m_pending);
    m_pending = 0;
    return numbered;
}

} // namespace kelvo::disc
