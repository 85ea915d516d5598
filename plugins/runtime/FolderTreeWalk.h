// Guards a walk over a folder tree that a table describes: the tree may be no
// deeper than a bound, no record may be reached twice (a child that points
// back at a parent would loop for ever) and no more records may be visited
// than the table can hold. Each refusal ends the call as a damaged file.
//
//   kelvo::FolderTreeWalk walk(file, {.maxDepth = 16,
//                                     .maxRecords = kelvo::FolderTreeWalk::RecordsThatFit(file, table, 16)});
//   walk.Visit(recordOffset);                                // every record, before it is read
//   kelvo::FolderTreeWalk::Level level(walk, folderOffset);  // while inside a folder
#pragma once

#include "InputFile.h"

#include <cstdint>
#include <unordered_set>

namespace kelvo {

struct FolderTreeLimits {
    unsigned maxDepth = 32;          // folders inside folders
    std::uint64_t maxRecords = 0;    // records Visit accepts (0: a walk that bounds only its depth)
};

class FolderTreeWalk {
public:
    FolderTreeWalk(const InputFile& file, FolderTreeLimits limits) : m_file(file), m_limits(limits) {}

    // The record at offset is about to be read: refused when the walk has
    // been there before or has visited as many records as the table holds.
    void Visit(std::uint64_t offset);

    // The folder whose record is at offset is entered: refused when that
    // makes the tree deeper than its bound.
    void Enter(std::uint64_t offset);
    void Leave();
    unsigned Depth() const { return m_depth; }

    // Inside one folder for as long as it lives.
    class Level {
    public:
        Level(FolderTreeWalk& walk, std::uint64_t offset) : m_walk(walk) { m_walk.Enter(offset); }
        ~Level() { m_walk.Leave(); }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        FolderTreeWalk& m_walk;
    };

    // How many records of at least minRecordSize bytes fit between
    // tableOffset and the end of the file.
    static std::uint64_t RecordsThatFit(const InputFile& file, std::uint64_t tableOffset, std::uint64_t minRecordSize);

private:
    const InputFile& m_file;
    FolderTreeLimits m_limits;
    unsigned m_depth = 0;
    std::unordered_set<std::uint64_t> m_visited;
};

} // namespace kelvo
