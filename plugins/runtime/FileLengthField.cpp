#include "FileLengthField.h"

#include "ByteOrder.h"
#include "PluginFailure.h"

#include <limits>

namespace kelvo {

void StoreFileLength(RebuildContext& context, std::uint64_t lengthField, std::uint64_t extra)
{
    const std::uint64_t size = context.TargetSize() + extra;
    const std::string& path = context.TargetPath();
    if (context.TargetSize() < lengthField + 4)
        Fail("Code 401t - Error!!! %s ends before the length field of its header", path.c_str());
    if (size > std::numeric_limits<std::uint32_t>::max())
        Fail("Code 408 - Error!!! %s is %llu bytes long, more than its header's 32-bit length field holds",
             path.c_str(), static_cast<unsigned long long>(size));
    unsigned char length[4];
    StoreLE32(length, static_cast<std::uint32_t>(size));
    context.Write(RelinkLine{}, lengthField, length, sizeof length);
}

} // namespace kelvo
