/*
 * Turns a valid fixture into a damaged copy, together with a text that says what was done to it.
 * Mutate copies the files and seeds one generator from the seed and the case number; PickFile then
 * chooses a file and MutateFile a kind of damage, which changes the bytes in place and returns its
 * description. All choices draw from that one generator in sequence, so adding, removing or
 * reordering a draw changes what later draws give for the same seed. The ranges and fields
 * describe the undamaged file, so offsets taken from them are clamped to the current size.
 */
#include "Mutator.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace mutation {

namespace {

using Random = std::mt19937_64;

std::size_t Below(Random& random, std::size_t bound)
{
    // The result lies in [0, bound). Zero needs its own case, because bound - 1 would wrap round
    // to the largest size_t. The standard leaves the distribution's algorithm open, so another
    // library may draw other cases from the same seed.
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
}

std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// The bytes as a C string literal would show them.
std::string Shown(const std::string& bytes)
{
    std::string text = "\"";
    // The bytes are read as unsigned so that 0x80 and above compare as large values and print as
    // two hex digits. A line feed comes out as \x0A, which keeps the description on one line.
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text + "\"";
}

// An offset in the file: in its structures three times out of four.
std::size_t PickOffset(Random& random, const FixtureFile& file, std::size_t size)
{
    if (!file.structures.empty() && Below(random, 4) != 0) {
        const auto& [first, last] = file.structures[Below(random, file.structures.size())];
        // An earlier mutation may have cut the file: with range 0 to 56 and 20 bytes left, the
        // pick is from 0 to 19. A range wholly past the end falls through to the whole file.
        const std::size_t end = std::min(last, size);
        if (first < end)
            return first + Below(random, end - first);
    }
    return Below(random, size);
}

std::string FlipBits(Random& random, const FixtureFile& file, std::string& bytes)
{
    const std::size_t count = 1 + Below(random, 4);
    std::string what = "flip";
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = PickOffset(random, file, bytes.size());
        const unsigned bit = static_cast<unsigned>(Below(random, 8));
        bytes[at] = static_cast<char>(bytes[at] ^ (1u << bit));
        what += (i ? ", bit " : " bit ") + std::to_string(bit) + " of byte " + Hex(at);
    }
    return what;
}

std::string SetWord(Random& random, const FixtureFile& file, std::string& bytes)
{
    // These are the edges of size and offset checks: zero, the largest unsigned and signed values,
    // and the file's current size, which is one past its last valid offset.
    const std::uint32_t values[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, static_cast<std::uint32_t>(bytes.size())};
    const std::uint32_t value = values[Below(random, std::size(values))];
    std::size_t at = 0;
    if (!file.fields.empty() && Below(random, 2) == 0) {
        at = file.fields[Below(random, file.fields.size())];
    } else {
        at = PickOffset(random, file, bytes.size());
        if (Below(random, 4) != 0)
            at &= ~std::size_t{3};  // fields are mostly aligned
    }
    // The word has to fit, so an offset near the end moves back. The subtraction needs at least
    // four bytes, which MutateFile checks first.
    at = std::min(at, bytes.size() - 4);
    const bool bigEndian = Below(random, 3) == 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        bytes[at + i] = static_cast<char>(value >> shift);
    }
    return std::string("set the u32 ") + (bigEndian ? "BE" : "LE") + " at " + Hex(at) + " to " + Hex(value);
}

std::string Cut(Random& random, std::string& bytes)
{
    // The new length is below the old one, so the file does get shorter, possibly down to nothing.
    const std::size_t length = Below(random, bytes.size());
    bytes.resize(length);
    return "cut to " + std::to_string(length) + " bytes";
}

std::string AppendJunk(Random& random, std::string& bytes)
{
    const std::size_t count = 1 + Below(random, 4096);
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(random());
    return "append " + std::to_string(count) + " junk bytes";
}

// Runs of at least three printable bytes: the names a file holds.
std::vector<std::pair<std::size_t, std::size_t>> NameRuns(const std::string& bytes)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x7F)
            ++end;
        if (end - i >= 3)
            runs.emplace_back(i, end);
        // The byte at end stopped the run and cannot start another. In "ab", NUL, "DATA", the
        // first run is too short, the search resumes at 3 and the run 3 to 7 is kept.
        i = end + 1;
    }
    return runs;
}

std::string WriteHostileName(Random& random, const FixtureFile& file, std::string& bytes)
{
    const std::string& name = HostileNames()[Below(random, HostileNames().size())];
    const auto runs = NameRuns(bytes);
    std::size_t at = 0, room = 0;
    if (!runs.empty()) {
        const auto& run = runs[Below(random, runs.size())];
        at = run.first;
        room = run.second - run.first;
    } else {
        at = PickOffset(random, file, bytes.size());
        room = name.size();
    }
    // Either within the old name, or the whole name and a NUL over what follows.
    const bool whole = Below(random, 2) == 0;
    // Over an old name of 5 bytes, "/etc/passwd" is written either as "/etc/" or as 12 bytes with
    // its NUL, which spill over the 7 bytes behind. A name shorter than the room gets a NUL, and
    // the old name's tail stays after it.
    std::string written = whole ? name + '\0' : name.substr(0, room);
    if (!whole && written.size() < room)
        written += '\0';
    // Close to the end the file grows, so the name is not clipped. The replace below swaps equal
    // lengths, so nothing behind the name shifts.
    if (at + written.size() > bytes.size())
        bytes.resize(at + written.size(), '\0');
    bytes.replace(at, written.size(), written);
    return "write the name " + Shown(name) + (whole ? " whole" : " cut to the old name's length") + " at " + Hex(at);
}

// A name cut to nothing: its first byte becomes a NUL.
std::string EmptyName(Random& random, const FixtureFile& file, std::string& bytes)
{
    const auto runs = NameRuns(bytes);
    const std::size_t at = runs.empty() ? PickOffset(random, file, bytes.size()) : runs[Below(random, runs.size())].first;
    bytes[at] = '\0';
    return "empty the name at " + Hex(at);
}

// What a word points at, copied behind the data and the word moved to it: a
// table or name area behind the entries, as formats whose header holds its
// offset allow.
std::string MoveBehindData(Random& random, const FixtureFile& file, std::string& bytes)
{
    const auto wordAt = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    std::vector<std::size_t> pointers;
    // A word counts as a pointer if its little-endian value lies behind the word itself and inside
    // the file. Only aligned words in the first 4096 bytes are tried.
    for (std::size_t at = 0; at + 4 <= std::min<std::size_t>(bytes.size(), 4096); at += 4)
        if (wordAt(at) > at + 4 && wordAt(at) < bytes.size())
            pointers.push_back(at);
    // Without a candidate the bits are flipped, so the case still does damage.
    if (pointers.empty())
        return FlipBits(random, file, bytes);
    const std::size_t at = pointers[Below(random, pointers.size())];
    const std::uint32_t from = wordAt(at);
    const std::size_t length = std::min<std::size_t>(bytes.size() - from, 1 + Below(random, 4096));
    // The copy starts at the next multiple of 2048: a file of 5000 bytes is padded to 6144, and
    // one of 6144 gets no padding. The original bytes stay where they were.
    const std::size_t to = (bytes.size() + 2047) / 2048 * 2048;
    const std::string moved = bytes.substr(from, length);
    bytes.resize(to, '\0');
    bytes += moved;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(to >> (8 * i));
    return "copy " + std::to_string(length) + " bytes at " + Hex(from) + " behind the data to " + Hex(to) +
           " and point the u32 LE at " + Hex(at) + " there";
}

std::string MutateFile(Random& random, const FixtureFile& file, std::string& bytes)
{
    // Word writes and offset picks need bytes to work on, so a tiny or empty file can only grow.
    if (bytes.size() < 4)
        return AppendJunk(random, bytes);
    if (file.scope == Scope::LengthOnly)
        return Below(random, 2) == 0 ? Cut(random, bytes) : AppendJunk(random, bytes);
    // Weights: flips 3, words 3, names 2, cut 1, junk 1, empty name 1, moved table 1.
    const std::size_t kind = Below(random, 12);
    if (kind < 3)
        return FlipBits(random, file, bytes);
    if (kind < 6)
        return SetWord(random, file, bytes);
    if (kind < 8)
        return WriteHostileName(random, file, bytes);
    if (kind < 9)
        return Cut(random, bytes);
    if (kind < 10)
        return EmptyName(random, file, bytes);
    if (kind < 11)
        return MoveBehindData(random, file, bytes);
    return AppendJunk(random, bytes);
}

// Files whose every byte counts are picked three times as often as data files.
std::size_t PickFile(Random& random, const std::vector<FixtureFile>& files)
{
    // One Everything file and one LengthOnly file give the tickets 0, 0, 0, 1, so the first is
    // picked three times out of four.
    std::vector<std::size_t> tickets;
    for (std::size_t i = 0; i < files.size(); ++i)
        tickets.insert(tickets.end(), files[i].scope == Scope::Everything ? 3 : 1, i);
    return tickets[Below(random, tickets.size())];
}

} // namespace

const std::vector<std::string>& HostileNames()
{
    // The last name is given its length of 9, because a plain literal would end at the NUL inside
    // it.
    static const std::vector<std::string> names = {
        "..\\..\\x",       "../../x",        "/etc/passwd",   "\\..\\..\\..\\x", "C:\\x",
        "a|b|c",           "a\r\nb",         "\x01\x1F\x7F",  "..",              ".",
        "dir\\\\x",        "x\\.\\y",        "%s%n%s%n",      std::string(300, 'N'),
        std::string("nul\0after", 9),
    };
    return names;
}

MutatedCase Mutate(const Fixture& fixture, std::uint64_t seed, unsigned caseNumber)
{
    MutatedCase result{fixture.files, "case " + std::to_string(caseNumber) + ": "};
    // Case 0 returns before anything is drawn, so it shows how the undamaged files fare.
    if (caseNumber == 0) {
        result.description += "the fixture as it is";
        return result;
    }
    // The generator starts afresh for each case, so one case can be repeated without running those
    // before it.
    std::seed_seq sequence{seed, std::uint64_t{caseNumber}};
    Random random(sequence);
    const std::size_t mutations = Below(random, 4) == 0 ? 2 : 1;
    for (std::size_t i = 0; i < mutations; ++i) {
        // Both mutations may fall on the same file; the second then works on bytes the first has
        // already changed.
        FixtureFile& file = result.files[PickFile(random, result.files)];
        result.description += (i ? "; " : "") + file.name + ": " + MutateFile(random, file, file.bytes);
    }
    return result;
}

} // namespace mutation
