// Our converters against ffmpeg's ADX encoder and decoder.
#include "AdxTestSupport.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using adxtest::RunProgram;

struct Layout {
    const char* name;
    unsigned channels;
    unsigned sampleRate;
};
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class AdxAgainstFfmpeg : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        m_ffmpeg = adxtest::FindOnPath("ffmpeg");
        if (m_ffmpeg.empty())
            GTEST_SKIP() << "ffmpeg is not installed (apt-get install ffmpeg): the ADX converters are checked "
                            "against its encoder and decoder";
    }

    // Decodes an ADX with ffmpeg into raw 16-bit samples.
    std::vector<std::int16_t> FfmpegDecode(const std::string& adx)
    {
        const std::string raw = adx + ".raw";
        const auto result = RunProgram({m_ffmpeg, "-v", "error", "-y", "-i", adx, "-f", "s16le", raw});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return adxtest::RawSamples(kit::ReadFile(raw));
    }

    std::string m_ffmpeg;
    kit::ScratchFolder m_folder;
};

TEST_P(AdxAgainstFfmpeg, DecodesWhatFfmpegEncodesAsFfmpegDoes)
{
    const Layout layout = GetParam();
    const std::string adx = m_folder.File("tone.adx");
    // A tone with noise, so scales vary from frame to frame.
    const std::string expression = layout.channels == 1
        ? "0.5*sin(2*PI*440*t)+0.05*(random(0)-0.5)"
        : "0.5*sin(2*PI*440*t)+0.05*(random(0)-0.5)|0.3*sin(2*PI*1250*t)+0.1*(random(1)-0.5)";
    const auto encoded = RunProgram({m_ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "aevalsrc=exprs=" + expression + ":s=" + std::to_string(layout.sampleRate) +
                                         ":d=0.7",
                                     "-c:a", "adpcm_adx", "-f", "adx", adx});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.errors;

    const auto decoded = RunProgram({adxtest::ConverterFolder() + "adx2wav", adx});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.errors;
    const auto ours = adxtest::WavSamples(m_folder.Read("tone.wav"));
    const auto theirs = FfmpegDecode(adx);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_GE(adxtest::Psnr(theirs, ours), 40.0);
}

TEST_P(AdxAgainstFfmpeg, FfmpegDecodesWhatWeEncodeCloseToTheInput)
{
    const Layout layout = GetParam();
    const std::string wav = m_folder.Write("voice.wav", adxtest::MakeWav(layout.channels, layout.sampleRate, 20000));
    const auto encoded = RunProgram({adxtest::ConverterFolder() + "wav2adx", wav, "-sf12000", "-ch3"});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.errors;
    ASSERT_TRUE(m_folder.Exists("voice.adx"));

    const auto input = adxtest::WavSamples(m_folder.Read("voice.wav"));
    const auto theirs = FfmpegDecode(m_folder.File("voice.adx"));
    ASSERT_EQ(theirs.size(), input.size());
    EXPECT_GE(adxtest::Psnr(input, theirs), 40.0);

    // And our decoder hears the same as ffmpeg's.
    const auto decoded = RunProgram({adxtest::ConverterFolder() + "adx2wav", m_folder.File("voice.adx"),
                                     m_folder.File("again.wav")});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.errors;
    EXPECT_GE(adxtest::Psnr(theirs, adxtest::WavSamples(m_folder.Read("again.wav"))), 40.0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AdxAgainstFfmpeg,
                         ::testing::Values(Layout{"Mono22050", 1, 22050}, Layout{"Stereo44100", 2, 44100}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
