// A file opened with 64-bit positions, closed when it goes out of scope.
//
// Every read and write is exact: a short transfer is a failure, never a
// silently shorter result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile() { Close(); }
    BinaryFile(BinaryFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Each returns false and leaves the file closed on failure; errno tells why.
    [[nodiscard]] bool OpenRead(const std::string& path);
    [[nodiscard]] bool OpenReadWrite(const std::string& path);
    // Creates a new file that must not exist yet (no symlink is followed).
    [[nodiscard]] bool CreateExclusive(const std::string& path, int mode = 0644);

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    bool Close();
    // Takes over a descriptor opened elsewhere (closing any file held before).
    void Adopt(int fd);
    // Gives the descriptor away; the file is closed here no more.
    int Release();

    // Current length, or false when it cannot be read.
    [[nodiscard]] bool Size(std::uint64_t& size) const;
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const;
    [[nodiscard]] bool WriteAt(std::uint64_t offset, const void* buffer, std::size_t length);
    // Appends at the current position.
    [[nodiscard]] bool Write(const void* buffer, std::size_t length);
    [[nodiscard]] bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    [[nodiscard]] bool Truncate(std::uint64_t length);

private:
    bool OpenExisting(const std::string& path, int flags);

    int m_fd = -1;
};

// Whole small files.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes);
bool FileExists(const std::string& path);
[[nodiscard]] bool GetFileSize(const std::string& path, std::uint64_t& size);
