// An entry file Rebuild File reads: only a regular file (a link to one is
// followed, as users link replaced entries in from elsewhere), opened so that
// a FIFO, device or socket can never make the step wait. One open and one
// fstat per entry.
#pragma once

#include "BinaryFile.h"
#include "WorkFiles.h"

#include <cstdint>
#include <string>

class EntryInput {
public:
    // False when the file cannot be opened or is not a regular file;
    // Problem() says why.
    bool Open(const std::string& path);
    int Descriptor() const { return m_file.Descriptor(); }
    std::uint64_t Size() const { return m_size; }
    const WorkFileProblem& Problem() const { return m_problem; }

private:
    BinaryFile m_file;
    std::uint64_t m_size = 0;
    WorkFileProblem m_problem;
};
