#include "Leftovers.h"

#include <gtest/gtest.h>
#include <unistd.h>

// Only names of exactly our pattern are ever taken for our leftovers.
TEST(Leftovers, TemporaryNamesTellTheirProcess)
{
    const struct {
        const char* name;
        long owner;
    } cases[] = {
        {"NEW-GAME.PAK.kvtmp-4321-0", 4321}, {".kvtmp-17-99", 17},       {"GAME.PAK", 0},
        {"a.kvtmp-4321-x", 0},               {"a.kvtmp-4321-", 0},       {"a.kvtmp--1", 0},
        {"a.kvtmp-12-3.bak", 0},             {"a.kvtmp-99999999999-1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryOwner(c.name), c.owner) << c.name;
    EXPECT_EQ(TemporaryOwner(("x" + TemporarySuffix(5)).c_str()), static_cast<long>(::getpid()));
}
