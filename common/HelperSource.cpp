#include "HelperSource.h"

#include "Padding.h"
#include "StepConstants.h"

#include <cerrno>
#include <sys/stat.h>

bool PumpMessages()
{
    if (KelvoHostPumpMessages)
        return KelvoHostPumpMessages() != 0;
    return true;
}

void MakeDirectories(const std::string& path)
{
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        PumpMessages();
        ::mkdir(path.substr(0, i).c_str(), 0777);
    }
}

std::uint32_t GetSectorPadding(std::uint32_t byteCount)
{
    PumpMessages();
    return static_cast<std::uint32_t>(kelvo::PaddingTo(byteCount, kSectorSize));
}

std::uint32_t GetSectorCount(std::uint32_t byteCount)
{
    PumpMessages();
    return static_cast<std::uint32_t>(kelvo::RoundUpTo(byteCount, kSectorSize) / kSectorSize);
}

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
