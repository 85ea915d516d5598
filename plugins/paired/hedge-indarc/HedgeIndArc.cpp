// Over the Hedge (PS2): the data lies in five ARC files; their one directory
// is the IND file, a section per ARC file at a fixed offset. The ARC file's
// base name picks the section.
//
//   name field   the section's name, NUL-terminated within the tested bytes
//   C            u32 count N
//   C + 4        N words (not read)
//   C + 4 + 4N   N records of 8 bytes:
//                  +0  u32 start (bytes, in the ARC file)   <- LbaPos
//                  +4  u32 size (bytes)
//
// Every ARC file's rebuild patches the same NEW- copy of the IND file.
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"
#include "SharedTableCopy.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

struct Section {
    std::string_view archive;  // the ARC file's base name, upper case
    std::uint64_t nameOffset;
    std::size_t nameBytes;     // bytes tested: the name, its NUL and any fill
    std::string_view name;
    std::uint64_t countField;
    const char* code;
};

constexpr Section kSections[] = {
    {"LEVELS", 184, 8, "Levels", 192, "01a"},
    {"MOVIES", 89840, 8, "Movies", 89848, "01b"},
    {"SAMPLES", 185600, 8, "Samples", 185608, "01c"},
    {"AUDIOSTR", 216656, 14, "AudioStreams", 216672, "01d"},
    {"DATASETS", 221716, 10, "Datasets", 221728, "01e"},
};

constexpr kelvo::RecordLayout kRecord = {.size = 8, .fields = kelvo::kStartAndSizeFields};

std::string UpperBaseName(const std::string& bigName)
{
    std::string base = bigName.substr(0, bigName.rfind('.'));
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return base;
}

const Section& SectionOf(const DerivedFileNames& paths, const std::string& bigName)
{
    const std::string base = UpperBaseName(bigName);
    for (const Section& section : kSections)
        if (section.archive == base)
            return section;
    kelvo::Fail("Code 01f - Error!!! %s is none of the ARC files the IND file lists; open LEVELS.ARC, MOVIES.ARC, "
                "SAMPLES.ARC, AUDIOSTR.ARC or DATASETS.ARC under its own name",
                paths.bigFile.c_str());
}

// The section's name, then NUL: a section of another game or version is refused.
void CheckSectionName(kelvo::InputFile& ind, const Section& section)
{
    ind.CheckRange(section.nameOffset, section.nameBytes, "the section name");
    std::string field(section.nameBytes, '\0');
    ind.Read(section.nameOffset, field.data(), field.size());
    if (field.compare(0, section.name.size() + 1, std::string(section.name) + '\0') != 0)
        kelvo::Fail("Code %s - invalid file header %s", section.code, ind.Path().c_str());
}

// An entry too short to hold four bytes gives no guess.
const char* ExtensionAt(kelvo::InputFile& arc, std::uint32_t start)
{
    if (start > arc.Size() || arc.Size() - start < 4)
        return "dat";
    return kelvo::ExtensionFromMagic(kelvo::MagicTable::Shrek, arc.U32LE(start));
}

void ListEntries(kelvo::ExtractContext& context)
{
    const DerivedFileNames& paths = context.Paths();
    kelvo::KeepSharedTableCopy(paths);
    kelvo::InputFile& ind = context.Input();
    kelvo::InputFile arc;
    if (!arc.Open(paths.bigFile))
        kelvo::FailOpening("Code 101a - Error Opening %s", paths.bigFile, arc.Problem());

    const Section& section = SectionOf(paths, context.Arguments().bigName);
    CheckSectionName(ind, section);
    const std::uint64_t count = ind.U32LE(section.countField);
    const std::uint64_t records = section.countField + 4 + 4 * count;
    ind.CheckTable(records, count, kRecord.size, "section");

    for (std::uint64_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(ind, records + kRecord.size * i, kRecord, i);
        entry.fileName = kelvo::FormatEntryName("file%06llu.%s", static_cast<unsigned long long>(i),
                                                ExtensionAt(arc, entry.startLba));
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kHedgeIndArc = {
    .displayName = "PS2 Over The Hedge *.IND|*.ARC",
    .bigFileFilter = KELVO_FILTER("ARC File(*.ARC)", "*.ARC"),
    .tableFileFilter = KELVO_FILTER("IND File(*.IND)", "*.IND"),
    .padding = 2048,
    .openMode = kOpenModeBigNamesLists,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".arc", .tableFileExtension = ".ind"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildWhole = kelvo::RebuildSharedTableCopy,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kHedgeIndArc)
