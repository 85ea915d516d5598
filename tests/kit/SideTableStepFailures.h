// The step failures every one-file plug-in whose directory travels in a side
// table reports alike. The side table is opened first in REBUILDLBA, so its
// absence is reported before anything else of the rebuild is looked at.
#pragma once

#include "PluginTestBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kit {

struct SideTableCase {
    std::string big;
    std::string bytes;        // a valid big file
    std::string sideSuffix;   // "-fat" or ".fat"
    std::vector<std::pair<std::string, std::string>> badHeaders = {};  // name, bytes
    std::string missingCode = "Code 403 - ";  // REBUILDLBA without a side table
};

inline void ExpectSideTableStepFailures(const kit::PluginUnderTest& plugin, const kit::ScratchFolder& dir,
                                        const SideTableCase& c)
{
    const std::string& d = dir.Path();
    const std::string side = c.big + c.sideSuffix;
    dir.Write(c.big, c.bytes);
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING-" + c.big).message,
              "Code 101 - Error Opening " + dir.File("MISSING-" + c.big));
    for (const auto& [name, bytes] : c.badHeaders) {
        dir.Write(name, bytes);
        EXPECT_EQ(plugin.ExtractLba(d, name).message, "Code 101a - invalid file header " + dir.File(name));
        EXPECT_FALSE(dir.Exists(name + "-LBA.TXT"));
        EXPECT_FALSE(dir.Exists(name + c.sideSuffix)) << "a refused header leaves no side table";
        std::remove(dir.File(name).c_str());
    }

    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    dir.Write("NEW-" + c.big, c.bytes);
    EXPECT_EQ(plugin.RebuildLba(d, c.big).message, c.missingCode + "Error Opening " + dir.File(side));

    ASSERT_FALSE(plugin.ExtractLba(d, c.big).failed);
    const std::string relinkList = c.big + "-relink-LBA.TXT";
    EXPECT_EQ(plugin.RebuildLba(d, c.big).message, "Code 402 - Error Opening " + dir.File(relinkList));
    dir.Write(relinkList, "");
    std::remove(dir.File(c.big + ".tqx").c_str());
    EXPECT_EQ(plugin.RebuildLba(d, c.big).message, "Code 404- Error Opening " + dir.File(c.big + ".tqx"));
    EXPECT_TRUE(dir.Read("NEW-" + c.big) == c.bytes) << "a failed rebuild writes nothing";
    dir.Write(c.big + ".tqx", "");
    std::remove(dir.File("NEW-" + c.big).c_str());
    EXPECT_EQ(plugin.RebuildLba(d, c.big).message, "Code 401 - Error Opening " + dir.File("NEW-" + c.big));
    EXPECT_TRUE(dir.Exists(side)) << "a failed rebuild keeps the side table for the next try";

    for (const std::string& written : {relinkList, c.big + ".tqx", c.big + "-LBA.TXT", side})
        std::remove(dir.File(written).c_str());
}

} // namespace kit
