// What the row files of the mutation pass share: case counts and the two
// shapes of fixture.
#pragma once

#include "MutationFixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mutation {

constexpr unsigned kSmallCases = 300;
constexpr unsigned kImageCases = 120;
// Bytes that differ from place to place, so a misplaced copy shows.
inline std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

inline Fixture OneFile(std::string name, std::string bytes, std::vector<std::pair<std::size_t, std::size_t>> structures = {})
{
    Fixture fixture;
    fixture.bigName = name;
    fixture.files.push_back({std::move(name), std::move(bytes), Scope::Everything, std::move(structures), {}});
    return fixture;
}

// A table file and the data file it lists; the data only changes length.
inline Fixture TwoFiles(std::string tableName, std::string table, std::string bigName, std::string big)
{
    Fixture fixture;
    fixture.bigName = bigName;
    fixture.tableName = tableName;
    fixture.files.push_back({std::move(tableName), std::move(table), Scope::Everything});
    fixture.files.push_back({std::move(bigName), std::move(big), Scope::LengthOnly});
    return fixture;
}

} // namespace mutation
