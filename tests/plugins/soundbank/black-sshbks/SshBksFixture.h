// SSH/BKS stream banks made in code: an SSH header with the u16 count at 22
// and the table's offset at 24, 8-byte records of u16 start and length in
// sectors, and the BKS with each stream at its start sector.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct SshRecord {
    std::uint16_t start, length;
};

constexpr std::uint32_t kSshTable = 0x20;

// The header bytes and each record's last four bytes are not read; they hold
// values that show a patch in the wrong place.
inline std::string MakeSsh(const std::vector<SshRecord>& records, std::uint32_t table = kSshTable)
{
    kit::FixtureBytes ssh;
    ssh.Raw("no tag, any header").PadTo(22);
    ssh.U16LE(static_cast<std::uint16_t>(records.size())).U32LE(table).Raw("kept").At(table);
    std::uint32_t number = 0xC0DE0000;
    for (const SshRecord& r : records)
        ssh.U16LE(r.start).U16LE(r.length).U32LE(number++);
    return ssh.Raw("tail").Bytes();
}

struct SshBksPair {
    std::string ssh, bks;
};

// Streams of whole sectors back to back from sector 0, as the game's banks
// hold them.
inline SshBksPair MakeSshBks(const std::vector<std::string>& streams)
{
    std::vector<SshRecord> records;
    kit::FixtureBytes bks;
    for (const std::string& s : streams) {
        const auto start = static_cast<std::uint16_t>(bks.Size() / 2048);
        records.push_back({start, static_cast<std::uint16_t>(s.size() / 2048)});
        bks.Raw(s);
    }
    return {MakeSsh(records), bks.Bytes()};
}

} // namespace fixture
