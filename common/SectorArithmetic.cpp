#include "SectorArithmetic.h"

#include "MessagePump.h"
#include "Padding.h"
#include "StepConstants.h"

std::uint32_t GetSectorPadding(std::uint32_t byteCount)
{
    PumpMessages();
    return static_cast<std::uint32_t>(kelvo::PaddingTo(byteCount, kSectorSize));
}

std::uint32_t GetSectorCount(std::uint32_t byteCount)
{
    PumpMessages();
    return static_cast<std::uint32_t>(kelvo::SectorsFor(byteCount));
}
