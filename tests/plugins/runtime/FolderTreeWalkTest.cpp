// The folder-tree guard on a small tree format of its own: a record is a u32
// kind (0 file, 1 folder), and a folder's u32 count of children and their
// offsets. Loops, depth and record counts from a damaged table end in an
// error; a sound tree is walked whole.
#include "FolderTreeWalk.h"
#include "InputFile.h"
#include "PluginFailure.h"

#include "FixtureBytes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Node {
    bool folder = false;
    // The numbers may name the node itself, an earlier node or the same child twice, which is how
    // the damaged trees are built.
    std::vector<std::uint32_t> children;  // node numbers
};

// Nodes are 64 bytes apart, so a node's offset is 64 times its number.
std::string TreeFile(const std::vector<Node>& nodes)
{
    kit::FixtureBytes bytes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A record takes 8 bytes plus 4 per child, so a node can have at most 14 children before
        // it runs into the next one at 64 bytes.
        bytes.At(64 * i).U32LE(nodes[i].folder ? 1 : 0).U32LE(static_cast<std::uint32_t>(nodes[i].children.size()));
        for (std::uint32_t child : nodes[i].children)
            bytes.U32LE(64 * child);
    }
    return bytes.PadTo(64 * nodes.size()).Bytes();
}

// Visit comes before the record is read, so a repeated or surplus record ends the walk before its
// contents are followed. Without that, a loop in the table would recurse without end.
void Walk(kelvo::InputFile& file, kelvo::FolderTreeWalk& walk, std::uint64_t at, std::vector<std::uint64_t>& files)
{
    walk.Visit(at);
    if (file.U32LE(at) == 0) {
        files.push_back(at);
        return;
    }
    // The level lasts until this call returns, also when an exception passes through, so the depth
    // counts the folders currently open. Files return above and add no depth.
    kelvo::FolderTreeWalk::Level level(walk, at);
    const std::uint32_t count = file.U32LE(at + 4);
    for (std::uint32_t i = 0; i < count; ++i)
        Walk(file, walk, file.U32LE(at + 8 + 4 * i), files);
}

class FolderTreeWalkTest : public ::testing::Test {
protected:
    // The files the walk reaches, or the failure's text after the path.
    std::string WalkTree(const std::vector<Node>& nodes, kelvo::FolderTreeLimits limits,
                         std::vector<std::uint64_t>* files = nullptr)
    {
        dir.Write("TREE.BIN", TreeFile(nodes));
        kelvo::InputFile file;
        EXPECT_TRUE(file.Open(dir.File("TREE.BIN")));
        kelvo::FolderTreeWalk walk(file, limits);
        std::vector<std::uint64_t> found;
        try {
            Walk(file, walk, 0, found);
        } catch (const kelvo::PluginFailure& failure) {
            const std::string message = failure.what();
            // Only the part after this head is returned, which keeps the path of the scratch
            // folder out of the expected texts. A message with another head comes back whole and
            // fails the comparison visibly.
            const std::string head = "Code 101t - Error!!! damaged or truncated file " + dir.File("TREE.BIN") + ": ";
            return message.rfind(head, 0) == 0 ? message.substr(head.size()) : message;
        }
        EXPECT_EQ(walk.Depth(), 0u) << "every level left again";
        if (files)
            *files = found;
        return "";
    }

    kit::ScratchFolder dir;
};

// Each folder holds just the next node and the last one holds a file, so Chain(32) has 32 nested
// folders and 33 records.
std::vector<Node> Chain(std::uint32_t folders)
{
    std::vector<Node> nodes;
    for (std::uint32_t i = 0; i < folders; ++i)
        nodes.push_back({true, {i + 1}});
    nodes.push_back({false, {}});
    return nodes;
}

} // namespace

TEST_F(FolderTreeWalkTest, ASoundTreeIsWalkedWhole)
{
    std::vector<std::uint64_t> files;
    EXPECT_EQ(WalkTree({{true, {1, 3}}, {true, {2}}, {false, {}}, {false, {}}}, {.maxDepth = 2, .maxRecords = 4}, &files),
              "");
    // Node 2 at 2 * 64 = 128 lies inside folder 1 and is reached before node 3 at 192, so files
    // come in depth-first order.
    EXPECT_EQ(files, (std::vector<std::uint64_t>{128, 192}));
    // Both limits are met exactly and must still be accepted.
    EXPECT_EQ(WalkTree(Chain(32), {.maxDepth = 32, .maxRecords = 33}), "");
}

TEST_F(FolderTreeWalkTest, DamagedTreesAreRefused)
{
    // A child listed twice counts as a loop even without a cycle. In Chain(33) the 33rd folder is
    // node 32, at 32 * 64 = 2048. In the last case the root and two children use up the 3 records,
    // so the child at 192 is one too many.
    const struct {
        std::vector<Node> nodes;
        kelvo::FolderTreeLimits limits;
        std::string what;
    } cases[] = {
        {{{true, {1}}, {true, {0}}}, {.maxDepth = 8, .maxRecords = 8}, "its folder tree loops: the record at 0 is reached a second time"},
        {{{true, {1}}, {true, {1}}}, {.maxDepth = 8, .maxRecords = 8}, "its folder tree loops: the record at 64 is reached a second time"},
        {{{true, {1, 1}}, {false, {}}}, {.maxDepth = 8, .maxRecords = 8}, "its folder tree loops: the record at 64 is reached a second time"},
        {Chain(33), {.maxDepth = 32, .maxRecords = 100}, "its folder tree is deeper than 32 folders at the folder record at 2048"},
        {{{true, {1, 2, 3}}, {false, {}}, {false, {}}, {false, {}}}, {.maxDepth = 8, .maxRecords = 3},
         "its folder tree reaches more than the 3 records the table can hold (at 192)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WalkTree(c.nodes, c.limits), c.what);
}

TEST_F(FolderTreeWalkTest, RecordsThatFitAreBoundedByTheFile)
{
    dir.Write("T.BIN", std::string(100, 'x'));
    kelvo::InputFile file;
    ASSERT_TRUE(file.Open(dir.File("T.BIN")));
    // From offset 4 there are 96 bytes left, room for 6 records of 16. An offset at or past the
    // end must give 0, not the huge number an unsigned subtraction would wrap to.
    EXPECT_EQ(kelvo::FolderTreeWalk::RecordsThatFit(file, 4, 16), 6u);
    EXPECT_EQ(kelvo::FolderTreeWalk::RecordsThatFit(file, 100, 16), 0u);
    EXPECT_EQ(kelvo::FolderTreeWalk::RecordsThatFit(file, 0xFFFFFFFFFFull, 16), 0u);
}
