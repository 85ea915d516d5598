// An entry file Rebuild File reads: only a regular file (a link to one is
// followed, as users link replaced entries in from elsewhere), opened so that
// a FIFO, device or socket can never make the step wait.
#pragma once

#include <cstdint>
#include <string>

// What lies at path when it is not a regular file: "a FIFO", "a device",
// "a socket", "a folder"; empty for a regular file. False when nothing is there.
bool DescribeNonRegular(const std::string& path, std::string& kind);

class EntryInput {
public:
    EntryInput() = default;
    ~EntryInput();
    EntryInput(const EntryInput&) = delete;
    EntryInput& operator=(const EntryInput&) = delete;

    // False when the file cannot be opened or is not a regular file (kind
    // then says what it is).
    bool Open(const std::string& path, std::string& kind);
    int Descriptor() const { return m_fd; }
    std::uint64_t Size() const { return m_size; }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};
