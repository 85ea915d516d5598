// NPSF sound banks (PSP *.BIN): a run of sound blocks and no directory. A
// block starts on a 2048-byte boundary whose first four bytes are "NPSF" and
// ends where the next one starts (the last at the end of the file).
//
//   +0     "NPSF" (the file itself need only begin with "NPS")
//   +52    block name, ended by NUL, 0xFD or '"'; it lies in the header
//   +0 .. +2047     block header
//   +2048 .. end    sound data
//
// Nothing in the file points at a block, so the rebuild patches no offset:
// a relink line whose FileID no longer holds the index marker asks for the
// sound data of that entry to be silenced (zeroed) in the rebuilt bank.
#include "PluginExports.h"

#include "ExtractContext.h"
#include "LbaIndex.h"
#include "MessagePump.h"
#include "RebuildContext.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t kBlockStep = 2048;
constexpr std::uint64_t kHeaderSize = 2048;
constexpr std::uint64_t kNameOffset = 52;

bool NameEnds(std::uint8_t byte) { return byte == 0 || byte == 0xFD || byte == '"'; }

// The block's name, which must end inside its header and the file.
std::string BlockName(kelvo::InputFile& bank, std::uint64_t blockStart)
{
    const std::uint64_t limit = std::min(blockStart + kHeaderSize, bank.Size());
    std::string name;
    for (std::uint64_t at = blockStart + kNameOffset; at < limit; ++at) {
        const std::uint8_t byte = bank.U8(at);
        if (NameEnds(byte))
            return name;
        name.push_back(static_cast<char>(byte));
    }
    kelvo::FailDamaged(bank.Path(), "the name of the block at " + std::to_string(blockStart) +
                                        " has no end inside its 2048-byte header");
}

// The next block start at or after from, or the file's length when none follows.
std::uint64_t NextBlock(kelvo::InputFile& bank, std::uint64_t from)
{
    for (std::uint64_t p = from; p + 4 <= bank.Size(); p += kBlockStep) {
        PumpMessages();
        if (bank.Matches(p, "NPSF"))
            return p;
    }
    return bank.Size();
}

void ListBlocks(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bank = context.Input();
    unsigned counter = 0;
    for (std::uint64_t start = NextBlock(bank, 0); start < bank.Size(); ++counter) {
        const std::string name = BlockName(bank, start);
        const std::uint64_t end = NextBlock(bank, start + kBlockStep);
        LbaListEntry entry;
        entry.startLba = kelvo::ListPosition(bank, start);
        entry.lbaPos = entry.startLba;
        entry.fileSize = kelvo::ListPosition(bank, end - start);
        entry.fileId = kIndexMarker;
        entry.fileName = kelvo::FormatEntryName("file%06u_%s.wav", counter, name.c_str());
        context.Entries().Add(std::move(entry));
        start = end;
    }
}

// Zeroes the sound data of an entry at its place in the rebuilt bank; an
// entry no longer than its header has no data to silence.
void SilenceChangedEntry(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    if (line.values.fileId == kIndexMarker || line.values.fileSize <= kHeaderSize)
        return;
    const std::string zeros(line.values.fileSize - kHeaderSize, '\0');
    context.Write(line, std::uint64_t{line.values.startLba} + kHeaderSize, zeros.data(), zeros.size());
}

constexpr kelvo::PluginDescriptor kNpsfSound = {
    .displayName = "psp Generic Sound NPSF Header *.BIN",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .padding = 2048,
    .listColumns = 4,
    .trailer = {.headerTag = "NPSF Header"},
    .extract = ListBlocks,
    .magic = {.bytes = "NPS"},
    .rebuildLine = SilenceChangedEntry,
    .inPlace = {.patchesBehindHead = true},
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kNpsfSound)
