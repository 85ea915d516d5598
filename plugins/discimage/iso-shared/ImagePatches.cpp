#include "ImagePatches.h"

#include "MessagePump.h"
#include "PluginFailure.h"

#include <cerrno>
#include <cstring>

namespace kelvo::disc {

void ImagePatches::Apply(BinaryFile& image, const std::string& path) const
{
    for (const auto& [offset, bytes] : m_patches) {
        if (!image.WriteAt(offset, bytes.data(), bytes.size()))
            Fail("Code 4001w - Error!!! Writing [%s]: %s", path.c_str(), std::strerror(errno));
        PumpMessages();
    }
}

} // namespace kelvo::disc
