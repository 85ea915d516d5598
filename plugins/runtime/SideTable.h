// Directories that travel through the four steps in a file of their own.
//
// Some archives keep their directory where Rebuild File does not carry it
// (behind the entries), or must have it rewritten as one block. EXTRACTLBA
// copies the directory into a side table beside the big file and lists each
// entry with an LbaPos inside that copy; REBUILDLBA patches the copy, writes
// it into the NEW- file (appended, or over room the head copy reserved) and
// deletes it.
//
//   big file                        <big name><suffix>      NEW-<big name>
//   +------+---------+-----+        +-----+                 +------+---------+-----+
//   | head | entries | dir |  --->  | dir |  --patched-->   | head | entries | dir'|
//   +------+---------+-----+        +-----+                 +------+---------+-----+
//                                                              locator -> dir'
#pragma once

#include "BinaryFile.h"
#include "InputFile.h"
#include "PluginDescriptor.h"
#include "RebuildContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class ExtractContext;
class SideTableWriteBack;

// Where the relink lines' values go.
enum class SideTablePatches {
    InCopy,     // LbaPos points into the side table
    InNewFile,  // LbaPos points into the archive's own records, which Rebuild
                // File copied into NEW-; the side table goes back unchanged
};

// Which file REBUILDLBA opens first, and so which error a run with several
// files missing reports.
enum class SideTableOpenOrder {
    SideTableFirst,  // side table, relink list and index, then NEW-
    NewFileFirst,    // NEW-, relink list, side table, then the index
};

struct SideTableRule {
    // The side table is <big folder><big name><nameSuffix>, so two archives in
    // one folder never share one.
    const char* nameSuffix = "-fat";
    // Code prefixes ("Code 104 -") of the opens that can fail.
    const char* createCode = "Code 104 -";     // EXTRACTLBA: the copy cannot be written
    const char* reopenCode = "Code 105 -";     // EXTRACTLBA: the copy cannot be read back
    const char* missingCode = "Code 403 -";    // REBUILDLBA: no side table to patch
    const char* newFileCode = "Code 403 -";    // REBUILDLBA: the NEW- file cannot be opened
    SideTablePatches patches = SideTablePatches::InCopy;
    SideTableOpenOrder openOrder = SideTableOpenOrder::SideTableFirst;
    // Writes the patched side table into the NEW- file.
    void (*writeBack)(SideTableWriteBack& writeBack) = nullptr;
    // A side table kept after REBUILDLBA, so it can run again.
    bool keptAfterRebuild = false;
};

std::string SideTablePath(const PluginArguments& arguments, const SideTableRule& rule);

// Copies length bytes at offset of the big file into the side table and opens
// the copy for the walk. A region past the end of the big file is damage.
std::unique_ptr<InputFile> CopyRegionToSideTable(ExtractContext& context, const SideTableRule& rule,
                                                 std::uint64_t offset, std::uint64_t length);

// A side table the format assembles itself (a compacted or descrambled
// directory), opened for the walk.
std::unique_ptr<InputFile> WriteSideTable(ExtractContext& context, const SideTableRule& rule,
                                          std::string_view bytes);

// What a format's writeBack sees: the patched side table and the NEW- file.
// Every write is checked against the NEW- file before it is made.
class SideTableWriteBack {
public:
    SideTableWriteBack(const std::string& sidePath, BinaryFile& side, std::uint64_t sideSize,
                       const std::string& newPath, BinaryFile& newFile, std::uint64_t newSize,
                       const std::vector<RelinkLine>* lines = nullptr, RebuildContext* newFileAsPatched = nullptr)
        : m_sidePath(sidePath), m_side(side), m_sideSize(sideSize), m_newPath(newPath), m_newFile(newFile),
          m_newSize(newSize), m_entriesEnd(newSize), m_lines(lines), m_newFileAsPatched(newFileAsPatched)
    {
    }

    std::uint64_t SideTableSize() const { return m_sideSize; }
    std::uint64_t NewFileSize() const { return m_newSize; }
    const std::string& NewFilePath() const { return m_newPath; }
    // The relink lines patched into the side table (none when not given).
    const std::vector<RelinkLine>& Lines() const;

    // Where Append will put the table: the NEW- file's end, rounded up to
    // alignment.
    std::uint64_t AppendOffset(std::uint64_t alignment = 1) const;
    // Copies the whole side table there (zeros fill the gap); returns it.
    std::uint64_t Append(std::uint64_t alignment = 1);
    // Copies the whole side table over room the NEW- file already has.
    void CopyOver(std::uint64_t offset);

    // From here on the NEW- file's own bytes from headEnd to its end are
    // entry data: a write there is refused (Code 408h).
    void KeepWritesInHead(std::uint64_t headEnd) { m_headEnd = headEnd; }

    void ReadSide(std::uint64_t offset, void* buffer, std::size_t length);
    // The NEW- file as the relink lines left it, before this write-back: its
    // words are read with the rebuild's own TargetU32LE.
    RebuildContext& NewFileAsPatched();
    void WriteNewFile(std::uint64_t offset, const void* bytes, std::size_t length);
    void StoreU32(std::uint64_t offset, std::uint32_t value);
    // A u32 at offsetInEntry from the start of a line's entry in NEW-: the
    // field must lie inside the entry as the line gives it (Code 403e).
    void StoreU32InEntry(const RelinkLine& line, std::uint64_t offsetInEntry, std::uint32_t value);
    // Code 403t when the NEW- file ends before a u32 field at offset.
    void RequireField(std::uint64_t offset) const;
    // Code 408 when value does not fit the 32-bit field that will hold it.
    void RequireU32(std::uint64_t value, const char* what) const;

private:
    void CopySideTo(std::uint64_t offset);
    void RequireOutsideEntries(std::uint64_t offset, std::uint64_t length) const;
    void WriteUnguarded(std::uint64_t offset, const void* bytes, std::size_t length);

    const std::string& m_sidePath;
    BinaryFile& m_side;
    std::uint64_t m_sideSize;
    const std::string& m_newPath;
    BinaryFile& m_newFile;
    std::uint64_t m_newSize;
    const std::uint64_t m_entriesEnd;  // the NEW- file's length before anything was appended
    std::uint64_t m_headEnd = UINT64_MAX;
    const std::vector<RelinkLine>* m_lines;
    RebuildContext* m_newFileAsPatched;
    const std::vector<RelinkLine> m_noLines;
};

// The usual write-back: appended to the NEW- file, and the u32 at
// locatorField points at it, counted in units of unit bytes.
void AppendAndPoint(SideTableWriteBack& writeBack, std::uint64_t locatorField, std::uint64_t unit);

template <std::uint64_t locatorField, std::uint64_t unit = 1>
void AppendAndPointAt(SideTableWriteBack& writeBack)
{
    AppendAndPoint(writeBack, locatorField, unit);
}

// REBUILDLBA of a format whose directory is in a side table.
void RebuildThroughSideTable(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                             const DerivedFileNames& paths);

} // namespace kelvo
