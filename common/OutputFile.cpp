#include "OutputFile.h"

#include "Leftovers.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool OutputFile::Create(const std::string& targetPath)
{
    Discard();
    m_target = targetPath;
    // Keep the mode an existing target had, so a rebuilt file stays as usable as before.
    int mode = 0644;
    struct stat st {};
    if (::stat(targetPath.c_str(), &st) == 0)
        mode = static_cast<int>(st.st_mode & 0777);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        m_temporary = targetPath + TemporarySuffix(attempt);
        if (m_file.CreateExclusive(m_temporary, mode))
            return true;
        if (errno != EEXIST)
            break;
    }
    const int saved = errno;
    m_temporary.clear();
    errno = saved;
    return false;
}

bool OutputFile::Commit()
{
    if (!m_file.IsOpen())
        return false;
    if (!m_file.Close()) {
        Discard();
        return false;
    }
    // Renaming over an existing file makes ext4 write the new data out before
    // the rename returns, which costs a gigabyte-sized rebuild seconds. The new
    // file is complete by now, so the old one goes first and the rename is a
    // plain one.
    ::unlink(m_target.c_str());
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int saved = errno;
        Discard();
        errno = saved;
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::Discard()
{
    m_file.Close();
    if (!m_temporary.empty()) {
        std::remove(m_temporary.c_str());
        m_temporary.clear();
    }
}
