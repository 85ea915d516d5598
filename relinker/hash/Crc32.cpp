#include "Crc32.h"

#include "ByteOrder.h"
#include "Crc32Internal.h"
#include "HashCpuSupport.h"
#include "HashFileReader.h"

#include <cstring>
#include <sys/stat.h>

namespace {

// Table k gives the register change of byte i followed by k zero bytes, so
// eight bytes cost eight independent lookups.
constexpr std::array<std::array<std::uint32_t, 256>, 8> BuildSlicingTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    tables[0] = Crc32Table;
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ Crc32Table[tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr auto kSlicing = BuildSlicingTables();

} // namespace

std::uint32_t Crc32UpdatePortable(std::uint32_t reg, const std::uint8_t* data, std::size_t length)
{
    while (length >= 8) {
        const std::uint32_t low = kelvo::LoadLE32(data) ^ reg;
        const std::uint32_t high = kelvo::LoadLE32(data + 4);
        reg = kSlicing[7][low & 0xFF] ^ kSlicing[6][(low >> 8) & 0xFF] ^
              kSlicing[5][(low >> 16) & 0xFF] ^ kSlicing[4][low >> 24] ^
              kSlicing[3][high & 0xFF] ^ kSlicing[2][(high >> 8) & 0xFF] ^
              kSlicing[1][(high >> 16) & 0xFF] ^ kSlicing[0][high >> 24];
        data += 8;
        length -= 8;
    }
    while (length--)
        CCrc32::AddByte(*data++, reg);
    return reg;
}

void CCrc32::AddBytes(const void* bytes, std::size_t length, std::uint32_t& reg)
{
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    if (ActiveHashCpuFeatures().pclmul)
        reg = Crc32UpdatePclmul(reg, data, length);
    else
        reg = Crc32UpdatePortable(reg, data, length);
}

int CCrc32::FromString(const char* text, std::uint32_t& value)
{
    std::uint32_t reg = kCrc32Start;
    if (text)
        AddBytes(text, std::strlen(text), reg);
    value = ~reg;
    return StatusOk;
}

int CCrc32::FromFile(const char* path, std::uint32_t& value)
{
    std::uint32_t reg = kCrc32Start;
    const FileReadStatus status = ReadFileBlocks(path, [&reg](const std::uint8_t* data, std::size_t length) {
        AddBytes(data, length, reg);
    });
    switch (status) {
    case FileReadStatus::Ok:
        value = ~reg;
        return StatusOk;
    case FileReadStatus::OpenFailed:
        value = 0;
        return StatusOpenError;
    case FileReadStatus::ReadFailed:
        break;
    }
    value = 0;
    return StatusReadError;
}

bool CCrc32::GetFileSize64(int fd, std::uint64_t& size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        size = 0;
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}
