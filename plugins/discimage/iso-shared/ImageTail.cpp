#include "ImageTail.h"

#include "DiscDamage.h"
#include "IsoLayout.h"
#include "Padding.h"
#include "UdfDescriptors.h"

#include "PluginFailure.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstring>

namespace kelvo::disc {

namespace {

// The anchor sector for a sector number, sealed.
std::string AnchorSector(std::uint64_t sector)
{
    std::string bytes(kSectorSize, '\0');
    std::memcpy(bytes.data(), kAnchorTemplate, sizeof kAnchorTemplate);
    udf::SealDescriptor(bytes, kSectorSize, static_cast<std::uint32_t>(sector));
    return bytes;
}

} // namespace

void ReopenRebuiltImage(BinaryFile& image, const std::string& path, const char* code)
{
    std::uint64_t size = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(path, image, size, problem))
        FailOpening(code, path, problem);
}

void CloseRebuiltImage(BinaryFile& image, const std::string& path)
{
    if (!image.Close())
        Fail("Code 4001w - Error!!! Writing [%s]: %s", path.c_str(), std::strerror(errno));
}

std::uint64_t ImageTail::Length()
{
    std::uint64_t length = 0;
    if (!m_image.Size(length))
        Fail("Code 4010r - Error!!! Reading [%s]: %s", m_path.c_str(), std::strerror(errno));
    return length;
}

void ImageTail::Write(std::uint64_t offset, std::string_view bytes)
{
    if (!m_image.WriteAt(offset, bytes.data(), bytes.size()))
        Fail("Code 4001w - Error!!! Writing [%s]: %s", m_path.c_str(), std::strerror(errno));
}

std::uint64_t ImageTail::PadToWholeSectors()
{
    const std::uint64_t length = Length();
    const std::uint64_t padding = PaddingTo(length, kSectorSize);
    if (padding > 0)
        Write(length, std::string(static_cast<std::size_t>(padding), '\0'));
    return (length + padding) / kSectorSize;
}

void ImageTail::ZeroSectors(std::uint64_t first, std::uint64_t count)
{
    const std::string zeros(static_cast<std::size_t>(count * kSectorSize), '\0');
    Write(first * kSectorSize, zeros);
}

void ImageTail::WriteAnchor(std::uint64_t sector)
{
    Write(sector * kSectorSize, AnchorSector(sector));
}

void ImageTail::Read(std::uint64_t offset, void* bytes, std::size_t length)
{
    if (!m_image.ReadAt(offset, bytes, length))
        Fail("Code 4010r - Error!!! Reading [%s]: %s", m_path.c_str(), std::strerror(errno));
}

bool ImageTail::Holds(std::uint64_t offset, std::string_view bytes)
{
    const std::uint64_t length = Length();
    if (offset > length || bytes.size() > length - offset)
        return false;
    std::string held(bytes.size(), '\0');
    Read(offset, held.data(), held.size());
    return held == bytes;
}

std::uint32_t ImageTail::VolumeSize(std::uint64_t field)
{
    unsigned char bytes[4] = {};
    Read(field, bytes, sizeof bytes);
    return kelvo::LoadLE32(bytes);
}

void ImageTail::SetVolumeSize(const std::vector<std::uint64_t>& descriptors, std::uint64_t sectors)
{
    if (sectors > UINT32_MAX)
        Fail("Code 4009 - Error!!! [%s] would hold %llu sectors, more than its volume size can count", m_path.c_str(),
             static_cast<unsigned long long>(sectors));
    std::string field(8, '\0');
    StoreLE32(field, 0, static_cast<std::uint32_t>(sectors));
    StoreBE32(field, 4, static_cast<std::uint32_t>(sectors));
    for (std::uint64_t descriptor : descriptors)
        Write(descriptor + kVolumeSpaceSize, field);
}

} // namespace kelvo::disc
