/*
 * Opens an entry file and keeps its size or failure reason.
 */
#include "EntryInput.h"

bool EntryInput::Open(const std::string& path)
{
    return OpenWorkInput(path, m_file, m_size, m_problem);
}
