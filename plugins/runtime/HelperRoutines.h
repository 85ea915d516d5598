// Small routines several formats share.
#pragma once

#include "ByteOrder.h"
#include "CString.h"

#include <cstdint>

namespace kelvo {

// The extension of a path's last component with its dot ("" when it has
// none); '\' and '/' both separate folders.
CString SplitPathExtension(const char* path);
// The last component without its folder and extension.
CString SplitPathName(const char* path);

// Bytes to add to a to reach the next multiple of n (n > 0).
std::uint32_t PadToMultiple(std::uint32_t a, std::uint32_t n);
std::uint32_t PadTo64(std::uint32_t a);

} // namespace kelvo
