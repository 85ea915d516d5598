// What the mutation pass feeds one plug-in: the files of a valid fixture, the
// names the four steps are run on, and where in each file its structures lie
// (where mutations do the most good).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace mutation {

// Which mutations a file takes.
enum class Scope {
    Everything,  // tables, directories, images: bit flips, words, names, length
    LengthOnly,  // plain data files: cut short or lengthened only
};

struct FixtureFile {
    std::string name;
    std::string bytes;
    Scope scope = Scope::Everything;
    // Byte ranges [first, second) that hold the structures the plug-in reads;
    // empty: the whole file.
    std::vector<std::pair<std::size_t, std::size_t>> structures = {};
    // Offsets of 32-bit starts and sizes in a large file, which words set at
    // random would seldom hit.
    std::vector<std::size_t> fields = {};
};

struct Fixture {
    std::vector<FixtureFile> files;
    std::string bigName;
    std::string tableName;  // empty for one-file formats
};

} // namespace mutation
