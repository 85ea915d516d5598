// The converters on damaged and hostile input, and their command lines.
#include "AdxConvert.h"
#include "AdxFormat.h"
#include "AdxTestSupport.h"
#include "ByteOrder.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

namespace {

using adxtest::RunProgram;

// A short, valid ADX made by our own encoder.
std::string ValidAdx(const kit::ScratchFolder& folder, unsigned channels = 2)
{
    const std::string wav = folder.Write("source.wav", adxtest::MakeWav(channels, 22050, 100));
    std::string error;
    EXPECT_TRUE(kelvo::adx::ConvertWavToAdx(wav, folder.File("source.adx"), error)) << error;
    std::filesystem::remove(wav);
    const std::string adx = folder.Read("source.adx");
    std::filesystem::remove(folder.File("source.adx"));
    return adx;
}

std::size_t FileCount(const kit::ScratchFolder& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.Path()))
        ++count;
    return count;
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
};
void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

void Put16(std::string& bytes, std::size_t offset, std::uint16_t value)
{
    kelvo::StoreBE16(bytes.data() + offset, value);
}
void Put32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    kelvo::StoreBE32(bytes.data() + offset, value);
}

class HostileAdx : public ::testing::TestWithParam<Damage> {};

TEST_P(HostileAdx, IsRefusedWithoutOutput)
{
    kit::ScratchFolder folder;
    std::string bytes = ValidAdx(folder);
    GetParam().apply(bytes);
    const std::string adx = folder.Write("bad.adx", bytes);

    std::string error;
    EXPECT_FALSE(kelvo::adx::ConvertAdxToWav(adx, folder.File("bad.wav"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileCount(folder), 1u) << "no output and no temporary file may stay behind";
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HostileAdx,
    ::testing::Values(
        Damage{"TooShort", [](std::string& b) { b.resize(3); }},
        Damage{"NoSignature", [](std::string& b) { b[0] = 0; }},
        Damage{"HeaderPastTheEnd", [](std::string& b) { Put16(b, 2, 0xFFF0); }},
        Damage{"HeaderTooShortForTheMarker", [](std::string& b) { Put16(b, 2, 4); }},
        Damage{"NoCopyrightMarker", [](std::string& b) { b[0x1E] = 'x'; }},
        Damage{"OtherEncoding", [](std::string& b) { b[4] = 4; }},
        Damage{"OtherFrameSize", [](std::string& b) { b[5] = 36; }},
        Damage{"NoChannels", [](std::string& b) { b[7] = 0; }},
        Damage{"TooManyChannels", [](std::string& b) { b[7] = static_cast<char>(200); }},
        Damage{"NoSampleRate", [](std::string& b) { Put32(b, 8, 0); }},
        Damage{"HugeSampleRate", [](std::string& b) { Put32(b, 8, 0xFFFFFFFF); }},
        Damage{"MoreSamplesThanTheFileHolds", [](std::string& b) { Put32(b, 12, 0xFFFFFFFF); }},
        Damage{"Encrypted", [](std::string& b) { b[0x13] = 8; }},
        Damage{"Truncated", [](std::string& b) { b.resize(b.size() - 40); }}),
    [](const auto& info) { return std::string(info.param.name); });

class HostileWav : public ::testing::TestWithParam<Damage> {};

TEST_P(HostileWav, IsRefusedWithoutOutput)
{
    kit::ScratchFolder folder;
    std::string bytes = adxtest::MakeWav(1, 22050, 50);
    GetParam().apply(bytes);
    const std::string wav = folder.Write("bad.wav", bytes);

    std::string error;
    EXPECT_FALSE(kelvo::adx::ConvertWavToAdx(wav, folder.File("bad.adx"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileCount(folder), 1u);
}

void PutLE32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    kelvo::StoreLE32(bytes.data() + offset, value);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, HostileWav,
    ::testing::Values(
        Damage{"NotRiff", [](std::string& b) { b[0] = 'X'; }},
        Damage{"DataPastTheEnd", [](std::string& b) { PutLE32(b, 40, 0x7FFFFFF0); }},
        Damage{"FormatChunkPastTheEnd", [](std::string& b) { PutLE32(b, 16, 0xFFFFFFF0); }},
        Damage{"EightBit", [](std::string& b) { b[34] = 8; }},
        Damage{"Float", [](std::string& b) { b[20] = 3; }},
        Damage{"NoChannels", [](std::string& b) { b[22] = 0; }},
        Damage{"NoSampleRate", [](std::string& b) { PutLE32(b, 24, 0); }},
        Damage{"NoDataChunk", [](std::string& b) { b.resize(36); }},
        Damage{"DataBeforeFormat", [](std::string& b) { b.replace(12, 4, "junk"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavChunks, OddSizedChunksBeforeTheFormatAreSkipped)
{
    kit::ScratchFolder folder;
    std::string bytes = adxtest::MakeWav(2, 32000, 64);
    // "LIST" of 3 bytes plus its pad byte, between the RIFF header and "fmt ".
    bytes.insert(12, std::string("LIST\x03\x00\x00\x00" "abc\x00", 12));
    const std::string wav = folder.Write("tagged.wav", bytes);
    std::string error;
    ASSERT_TRUE(kelvo::adx::ConvertWavToAdx(wav, folder.File("tagged.adx"), error)) << error;
    ASSERT_TRUE(kelvo::adx::ConvertAdxToWav(folder.File("tagged.adx"), folder.File("back.wav"), error)) << error;
    EXPECT_EQ(adxtest::WavSamples(folder.Read("back.wav")).size(), 128u);
}

class ConverterCommandLine : public ::testing::Test {
protected:
    adxtest::ProgramResult Run(const std::string& program, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), adxtest::ConverterFolder() + program);
        return RunProgram(arguments, m_folder.Path());
    }
    kit::ScratchFolder m_folder;
};

TEST_F(ConverterCommandLine, WrongUsageExplainsItself)
{
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"a.adx", "b.wav", "c.wav"}, {"-x", "a.adx"}, {"a.adx", "a.adx"}}) {
        const auto result = Run("adx2wav", arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.errors.find("adx2wav"), std::string::npos) << result.errors;
    }
}

TEST_F(ConverterCommandLine, AFailureNamesTheFileAndEndsNonZero)
{
    m_folder.Write("noise.adx", std::string(100, 'x'));
    const auto result = Run("adx2wav", {"noise.adx"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("noise.adx: not an ADX file"), std::string::npos) << result.errors;
    EXPECT_FALSE(m_folder.Exists("noise.wav"));

    const auto missing = Run("wav2adx", {"missing.wav"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("missing.wav"), std::string::npos) << missing.errors;
}

TEST_F(ConverterCommandLine, OutputsAreNamedAfterTheInput)
{
    m_folder.Write("BGM01.ADX", ValidAdx(m_folder, 1));
    ASSERT_EQ(Run("adx2wav", {"BGM01.ADX"}).exitCode, 0);
    EXPECT_TRUE(m_folder.Exists("BGM01.wav"));

    // Back to ADX, the entry file keeps its own case rather than gaining a twin.
    const std::string before = m_folder.Read("BGM01.ADX");
    const auto result = Run("wav2adx", {"BGM01.wav", "-sf12000", "-ch3"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_FALSE(m_folder.Exists("BGM01.adx"));
    EXPECT_EQ(m_folder.Read("BGM01.ADX").size(), before.size());
}

TEST_F(ConverterCommandLine, TheOptionsOfOldBatchFilesAreAcceptedNotOthers)
{
    m_folder.Write("a.wav", adxtest::MakeWav(1, 8000, 40));
    EXPECT_EQ(Run("wav2adx", {"a.wav", "-sf12000", "-ch3"}).exitCode, 0);
    EXPECT_EQ(Run("wav2adx", {"a.wav", "-sfast"}).exitCode, 2);
    EXPECT_EQ(Run("adx2wav", {"a.adx", "-sf12000"}).exitCode, 2);
}

} // namespace
