// The parts of a path's last component that formats name entries by.
#pragma once

#include "CString.h"

namespace kelvo {

// The extension of a path's last component with its dot ("" when it has
// none); '\' and '/' both separate folders.
CString SplitPathExtension(const char* path);
// The last component without its folder and extension.
CString SplitPathName(const char* path);

} // namespace kelvo
