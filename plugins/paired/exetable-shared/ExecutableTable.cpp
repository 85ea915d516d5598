/*
 * Ties a table to the executable it belongs to, by build bytes or by disc name, and follows record
 * values to names in the executable and first bytes in the data archive. RequireBuild has to pass
 * before fixed table offsets are used.
 */
#include "ExecutableTable.h"
#include "MagicCheck.h"

#include <cctype>
#include <vector>

namespace kelvo::exetable {

namespace {

constexpr std::uint64_t kBuildOffset = 32;

} // namespace

std::size_t RequireBuild(InputFile& exe, std::span<const std::string_view> builds)
{
    std::vector<HeaderMagic> magics;
    for (std::string_view build : builds)
        magics.push_back({.offset = kBuildOffset, .bytes = build});
    return RequireOneOfMagics(exe, magics);
}

void OpenDataFile(InputFile& big, const DerivedFileNames& paths)
{
    if (!big.Open(paths.bigFile))
        FailOpening("Code 104 - Error Opening %s", paths.bigFile, big.Problem());
}

const char* ExtensionAt(InputFile& big, std::uint32_t start, MagicTable table)
{
    // The first test keeps the unsigned subtraction from wrapping. In a 100-byte archive a start
    // of 96 is still read, while 97 gives "dat".
    if (start > big.Size() || big.Size() - start < 4)
        return "dat";
    return ExtensionFromMagic(table, big.U32LE(start));
}

std::string NameAt(InputFile& exe, std::uint32_t address, std::uint32_t base, std::uint64_t entry)
{
    if (address < base)
        Fail("Code 101n - Error!!! the name of entry %llu lies at %08X, below the base %08X of %s; the executable is "
             "damaged or not the build this plug-in reads",
             static_cast<unsigned long long>(entry), address, base, exe.Path().c_str());
    // With base 0xFF000, address 0x100000 is read at file position 0x1000.
    std::string name = exe.String(address - base);
    ToListName(name);
    return name;
}

void RequireDiscName(const PluginArguments& arguments, std::span<const std::string_view> discNames)
{
    const std::string_view name = arguments.tableName;
    // Only the beginning has to match, so "slus_211.68.kvx" passes for "SLUS_211.68".
    for (std::string_view disc : discNames)
        if (name.size() >= disc.size() && SameNameAnyCase(name.substr(0, disc.size()), disc))
            return;
    Fail("Code 999 - Invaild ELF File %s", arguments.tableName.c_str());
}

void FailUnknownDataFile(const PluginArguments& arguments)
{
    Fail("Code 9991 - Invaild DAT File %s", arguments.bigName.c_str());
}

char UpperAt(std::string_view name, std::size_t i)
{
    // toupper is undefined for negative values, which a plain char above 0x7F can be.
    return i < name.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[i]))) : '\0';
}

bool SameNameAnyCase(std::string_view a, std::string_view b)
{
    // Without this test a longer b would match on its beginning alone.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAt(a, i) != UpperAt(b, i))
            return false;
    return true;
}

} // namespace kelvo::exetable
