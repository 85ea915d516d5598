#include "SameFile.h"

#include "BinaryFile.h"

#include <sys/stat.h>

bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool IsFolderOrSameFile(const std::string& path, const BinaryFile& source)
{
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return false;
    if (S_ISDIR(target.st_mode))
        return true;
    struct stat opened {};
    return ::fstat(source.Descriptor(), &opened) == 0 && opened.st_dev == target.st_dev &&
           opened.st_ino == target.st_ino;
}
