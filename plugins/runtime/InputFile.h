// Bounded reading of a format's input file. Every read is checked against the
// file's size; a read past the end ends the call with a "damaged or truncated"
// error instead of handing back stale or invented bytes.
#pragma once

#include "BinaryFile.h"
#include "WorkFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Longest name a plug-in reads from a table (list lines are 2048 bytes).
constexpr std::size_t kMaxNameLength = 2019;

class InputFile {
public:
    // False when the file cannot be opened or is not a regular file
    // (Problem() tells why); a FIFO never makes it wait.
    bool Open(const std::string& path);
    const WorkFileProblem& Problem() const { return m_problem; }

    const std::string& Path() const { return m_path; }
    std::uint64_t Size() const { return m_size; }

    void Read(std::uint64_t offset, void* buffer, std::size_t length);
    std::uint8_t U8(std::uint64_t offset);
    std::uint16_t U16LE(std::uint64_t offset);
    std::uint32_t U32LE(std::uint64_t offset);
    std::uint32_t U32BE(std::uint64_t offset);
    bool Matches(std::uint64_t offset, std::string_view bytes);

    // The bytes from offset up to (not including) the next NUL. The NUL must
    // come before the end of the file and within maxLength bytes.
    std::string String(std::uint64_t offset, std::size_t maxLength = kMaxNameLength);

    // A name in a fixed field of a record. It ends at its first NUL or at the
    // end of the field, so a name without a NUL never runs on into the next
    // fields.
    std::string NameInField(std::uint64_t offset, std::size_t width);

    // A count of records read from the file: they must fit between the table's
    // start and the end of the file.
    void CheckTable(std::uint64_t tableOffset, std::uint64_t count, std::uint64_t recordSize, const char* what);

    // Checks that [offset, offset + length) lies inside the file.
    void CheckRange(std::uint64_t offset, std::uint64_t length, const char* what);

    // What the reader has asked of the file since Open, so a listing's I/O
    // can be measured.
    struct ReadCounts {
        std::uint64_t bytes = 0;
        std::uint64_t calls = 0;
    };
    const ReadCounts& Counts() const { return m_counts; }

private:
    // A few windows, so that a walk which alternates between a table and
    // peeks into the entries keeps both in memory instead of re-reading one
    // window for each. A read next to cached bytes continues a walk and gets
    // a full window; a read far from them is a peek at an entry and gets a
    // small block, so a listing of large entries does not read them whole.
    struct CachedWindow {
        std::vector<unsigned char> bytes;
        std::uint64_t offset = 0;
        std::uint64_t lastUse = 0; // 0: never filled
    };
    static constexpr std::size_t kWindowCount = 4;

    const unsigned char* Window(std::uint64_t offset, std::size_t length);
    // The cached bytes from offset on (at least one; offset lies in the file).
    std::string_view CachedFrom(std::uint64_t offset);
    CachedWindow* Find(std::uint64_t offset, std::size_t length);
    CachedWindow& Fill(std::uint64_t offset, std::size_t length);
    bool ContinuesCachedBytes(std::uint64_t offset, std::size_t length) const;
    void ReadFromFile(std::uint64_t offset, void* buffer, std::size_t length);

    BinaryFile m_file;
    WorkFileProblem m_problem;
    std::string m_path;
    std::uint64_t m_size = 0;
    std::array<CachedWindow, kWindowCount> m_windows;
    CachedWindow* m_lastHit = nullptr;
    std::uint64_t m_useClock = 0;
    ReadCounts m_counts;
};

} // namespace kelvo
