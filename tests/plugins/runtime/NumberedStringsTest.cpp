// Strings of a pool found by number, in any order, across the starts the pool
// remembers; a number the file cannot hold is refused without a walk.
#include "InputFile.h"
#include "NumberedStrings.h"
#include "PluginFailure.h"

#include "FixtureBytes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// Returns the text of a PluginFailure, or an empty string when body returns normally. A call that
// wrongly succeeds therefore fails the comparison with its expected message. Exceptions of other
// types pass through to the test runner.
std::string FailureOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const kelvo::PluginFailure& failure) {
        return failure.what();
    }
    return "";
}

} // namespace

TEST(NumberedStrings, FindsEveryStringByNumberInAnyOrder)
{
    kit::ScratchFolder dir;
    kit::FixtureBytes pool;
    pool.Raw("head");
    // Every seventh string is empty, a lone NUL that still takes a number. Numbers 0, 7 and 98
    // below ask for such strings.
    for (int i = 0; i < 100; ++i)
        pool.CStr(i % 7 == 0 ? "" : "s" + std::to_string(i));
    dir.Write("POOL.BIN", pool.Bytes());
    kelvo::InputFile file;
    ASSERT_TRUE(file.Open(dir.File("POOL.BIN")));
    kelvo::NumberedStrings strings(file, 4);
    // The numbers jump back as well as forward, so no lookup may depend on where the previous one
    // ended.
    for (int i : {99, 0, 17, 16, 15, 32, 1, 98, 64, 7})
        EXPECT_EQ(strings.At(static_cast<std::uint64_t>(i), "string"), i % 7 == 0 ? "" : "s" + std::to_string(i)) << i;
}

TEST(NumberedStrings, NumbersPastTheFileAreRefused)
{
    kit::ScratchFolder dir;
    // The explicit length keeps the embedded NULs. Strings 0 and 1 are complete, while "ef" at
    // offset 6 has no terminator.
    dir.Write("POOL.BIN", std::string("ab\0cd\0ef", 8));
    kelvo::InputFile file;
    ASSERT_TRUE(file.Open(dir.File("POOL.BIN")));
    kelvo::NumberedStrings strings(file, 0);
    const std::string head = "Code 101t - Error!!! damaged or truncated file " + dir.File("POOL.BIN") + ": ";
    EXPECT_EQ(FailureOf([&] { strings.At(0xFFFFFFFFFFull, "fragment"); }),
              head + "fragment 1099511627775 of the pool at 0 lies past the end of the file");
    EXPECT_EQ(FailureOf([&] { strings.At(2, "fragment"); }),
              head + "a name runs to the end of the file without its terminating NUL");
    // The pool starts behind the 8-byte file, so even number 0 is refused.
    kelvo::NumberedStrings beyond(file, 100);
    EXPECT_EQ(FailureOf([&] { beyond.At(0, "fragment"); }),
              head + "fragment 0 of the pool at 100 lies past the end of the file");

    // Here string 2 would start at 6, exactly the file's end, so the failure comes from reading
    // the name and has a different message.
    dir.Write("ENDS.BIN", std::string("ab\0cd\0", 6));
    kelvo::InputFile ends;
    ASSERT_TRUE(ends.Open(dir.File("ENDS.BIN")));
    kelvo::NumberedStrings two(ends, 0);
    EXPECT_EQ(FailureOf([&] { two.At(2, "fragment"); }),
              "Code 101t - Error!!! damaged or truncated file " + dir.File("ENDS.BIN") +
                  ": a name at 6 (1 bytes) lies past the end of the file (6 bytes)");
}
