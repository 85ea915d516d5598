/*
 * Converts whole files block by block in both directions. Each conversion opens and checks its
 * input, creates the output, writes a header, then loops over blocks of frames, and commits the
 * output as its last step. Samples are interleaved in the WAV but grouped into one frame per
 * channel in the ADX, so the inner loops reorder them around DecodeFrame and EncodeFrame. Failures
 * return false with the reason in the error string.
 */
#include "AdxConvert.h"

#include "AdxAdpcm.h"
#include "AdxFormat.h"
#include "BinaryFile.h"
#include "ByteOrder.h"
#include "OutputFile.h"
#include "WavFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace kelvo::adx {

namespace {

// Frames converted per read and write; keeps memory small for any file size.
constexpr std::size_t kFramesPerBlock = 4096;

// Reads errno, so it has to run directly after the call that failed, before another library call
// can overwrite the value.
std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool OpenInput(const std::string& path, BinaryFile& file, std::uint64_t& size, std::string& error)
{
    if (!file.OpenRead(path) || !file.Size(size)) {
        error = SystemError("cannot open", path);
        return false;
    }
    return true;
}

bool CreateOutput(const std::string& path, OutputFile& output, std::string& error)
{
    if (!output.Create(path)) {
        error = SystemError("cannot create a file beside", path);
        return false;
    }
    return true;
}

// Commits the output under its final name. Both conversions call it last, so one that returns
// early never reaches the rename.
bool Finish(OutputFile& output, std::string& error)
{
    if (!output.Commit()) {
        error = SystemError("cannot write", output.TargetPath());
        return false;
    }
    return true;
}

// Reads in two steps: four bytes that tell the header's length, then the header from the start
// again. An announced length of 36 reads 36 bytes. Without the signature the length is 0 and just
// the four bytes are read, which leaves the rejection to ParseAdxHeader. The cap at the file size
// keeps a false length from reading past the end.
bool ReadHeaderBytes(const BinaryFile& file, std::uint64_t fileSize, std::vector<std::uint8_t>& bytes)
{
    std::uint8_t probe[kHeaderProbeBytes];
    if (fileSize < sizeof probe || !file.ReadAt(0, probe, sizeof probe))
        return false;
    const std::uint32_t announced = AnnouncedDataOffset(probe);
    const std::uint64_t wanted = std::min<std::uint64_t>(std::max<std::uint32_t>(announced, sizeof probe), fileSize);
    bytes.resize(static_cast<std::size_t>(wanted));
    return file.ReadAt(0, bytes.data(), bytes.size());
}

} // namespace

// Decodes up to the announced sample count or an end frame, whichever comes first. The header and
// the WAV size limits are checked before the output is created, so a rejected input creates no
// file.
bool ConvertAdxToWav(const std::string& adxPath, const std::string& wavPath, std::string& error)
{
    BinaryFile input;
    std::uint64_t fileSize = 0;
    if (!OpenInput(adxPath, input, fileSize, error))
        return false;
    std::vector<std::uint8_t> headerBytes;
    if (!ReadHeaderBytes(input, fileSize, headerBytes)) {
        error = "not an ADX file (too short)";
        return false;
    }
    AdxHeader header;
    if (!ParseAdxHeader(headerBytes, fileSize, header, error))
        return false;
    // Computed in 64 bits, since a 32-bit sample count times 8 channels times 2 bytes can exceed
    // 32 bits.
    const std::uint64_t pcmBytes = std::uint64_t{header.samplesPerChannel} * header.channels * 2;
    // The RIFF size field counts the samples and the header after its own 8 bytes.
    constexpr std::uint32_t kLimit = std::numeric_limits<std::uint32_t>::max();
    // The second test is for the bytes per second, which must also fit in 32 bits: with two
    // channels the rate may be at most 1073741823. ParseAdxHeader has ruled out zero channels, so
    // the division is defined.
    if (pcmBytes > kLimit - (kWavHeaderBytes - 8) || header.sampleRate > kLimit / (2 * header.channels)) {
        error = "too long for a WAV file (" + std::to_string(header.samplesPerChannel) + " samples at " +
                std::to_string(header.sampleRate) + " Hz)";
        return false;
    }

    OutputFile output;
    if (!CreateOutput(wavPath, output, error))
        return false;
    const auto announcedHeader =
        BuildWavHeader(header.channels, header.sampleRate, static_cast<std::uint32_t>(pcmBytes));
    if (!output.File().Write(announcedHeader.data(), announcedHeader.size())) {
        error = SystemError("cannot write", wavPath);
        return false;
    }

    const Coefficients coefficients = PredictionCoefficients(header.cutoff, header.sampleRate);
    // The histories live outside the block loop because the prediction runs on across block
    // borders; resetting them there would corrupt the samples that follow.
    std::vector<ChannelHistory> histories(header.channels);
    // A stride is one frame of every channel. For stereo it is 36 bytes, which decode to 32 * 2 *
    // 2 = 128 bytes of PCM.
    const std::size_t stride = std::size_t{kFrameBytes} * header.channels;
    std::vector<std::uint8_t> frames(stride * kFramesPerBlock);
    std::vector<std::int16_t> decoded(kSamplesPerFrame);
    std::vector<std::uint8_t> pcm(kSamplesPerFrame * 2 * header.channels * kFramesPerBlock);

    std::uint64_t offset = header.dataOffset;
    std::uint32_t samplesLeft = header.samplesPerChannel;
    std::uint32_t written = 0;
    while (samplesLeft > 0) {
        // Rounds up to whole frames: 100 samples need 4. The 32-bit sum cannot wrap, because the
        // WAV limit above keeps the sample count below 2^31.
        const std::uint64_t framesLeft = (samplesLeft + kSamplesPerFrame - 1) / kSamplesPerFrame;
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(framesLeft, kFramesPerBlock));
        if (!input.ReadAt(offset, frames.data(), count * stride)) {
            error = SystemError("cannot read", adxPath);
            return false;
        }
        offset += count * stride;
        std::size_t pcmUsed = 0;
        for (std::size_t f = 0; f < count && samplesLeft > 0; ++f) {
            // Tests the first channel's frame only, as the end frame stands where a new set of
            // frames would begin. Clearing samplesLeft ends the outer loop too, and the PCM
            // gathered so far is still written below.
            if (IsEndOfStream(&frames[f * stride])) {
                samplesLeft = 0;
                break;
            }
            // The last frame may be partly used: 100 samples are taken as 32, 32, 32 and 4.
            // DecodeFrame still fills all 32 entries of its buffer.
            const unsigned samples = std::min<std::uint32_t>(samplesLeft, kSamplesPerFrame);
            for (unsigned channel = 0; channel < header.channels; ++channel) {
                DecodeFrame(&frames[f * stride + channel * kFrameBytes], coefficients, histories[channel],
                            decoded.data());
                // Interleaves the channels: in stereo, sample 3 of channel 1 goes to byte (3 * 2 +
                // 1) * 2 = 14 of this frame's output.
                for (unsigned i = 0; i < samples; ++i)
                    StoreLE16(&pcm[pcmUsed + (i * header.channels + channel) * 2],
                              static_cast<std::uint16_t>(decoded[i]));
            }
            pcmUsed += std::size_t{samples} * header.channels * 2;
            samplesLeft -= samples;
        }
        if (!output.File().Write(pcm.data(), pcmUsed)) {
            error = SystemError("cannot write", wavPath);
            return false;
        }
        written += pcmUsed;
    }
    // Some encoders count the end frame as samples; the WAV holds what was decoded.
    if (written != pcmBytes) {
        // The samples directly follow the first header, so this one must have the same length to
        // replace it in place.
        const auto decodedHeader = BuildWavHeader(header.channels, header.sampleRate, written);
        if (!output.File().WriteAt(0, decodedHeader.data(), decodedHeader.size())) {
            error = SystemError("cannot write", wavPath);
            return false;
        }
    }
    return Finish(output, error);
}

// Encodes the WAV's samples and closes the stream with an end frame. The sample count is known
// from the layout beforehand, so the header is final when first written.
bool ConvertWavToAdx(const std::string& wavPath, const std::string& adxPath, std::string& error)
{
    BinaryFile input;
    std::uint64_t fileSize = 0;
    if (!OpenInput(wavPath, input, fileSize, error))
        return false;
    WavLayout layout;
    if (!ReadWavLayout(input, fileSize, layout, error))
        return false;

    AdxHeader header;
    header.channels = layout.channels;
    header.sampleRate = layout.sampleRate;
    // An incomplete last sample is dropped: 10 bytes of stereo data give 2 samples per channel.
    // The division needs a channel count other than zero.
    header.samplesPerChannel = layout.dataBytes / (2 * layout.channels);

    OutputFile output;
    if (!CreateOutput(adxPath, output, error))
        return false;
    const std::vector<std::uint8_t> headerBytes = BuildAdxHeader(header);
    if (!output.File().Write(headerBytes.data(), headerBytes.size())) {
        error = SystemError("cannot write", adxPath);
        return false;
    }

    const Coefficients coefficients = PredictionCoefficients(header.cutoff, header.sampleRate);
    std::vector<ChannelHistory> histories(header.channels);
    const std::size_t stride = std::size_t{kFrameBytes} * header.channels;
    const std::size_t pcmFrameBytes = std::size_t{kSamplesPerFrame} * 2 * header.channels;
    std::vector<std::uint8_t> pcm(pcmFrameBytes * kFramesPerBlock);
    std::vector<std::uint8_t> frames(stride * kFramesPerBlock);
    std::vector<std::int16_t> channelSamples(kSamplesPerFrame);

    std::uint64_t offset = layout.dataOffset;
    std::uint32_t samplesLeft = header.samplesPerChannel;
    while (samplesLeft > 0) {
        // A full buffer holds a whole number of frames, so only the last block can end inside one.
        const std::uint64_t wanted =
            std::min<std::uint64_t>(std::uint64_t{samplesLeft} * 2 * header.channels, pcm.size());
        if (!input.ReadAt(offset, pcm.data(), static_cast<std::size_t>(wanted))) {
            error = SystemError("cannot read", wavPath);
            return false;
        }
        offset += wanted;
        const std::size_t count = static_cast<std::size_t>((wanted + pcmFrameBytes - 1) / pcmFrameBytes);
        for (std::size_t f = 0; f < count; ++f) {
            const unsigned samples = std::min<std::uint32_t>(samplesLeft, kSamplesPerFrame);
            for (unsigned channel = 0; channel < header.channels; ++channel) {
                for (unsigned i = 0; i < samples; ++i)
                    channelSamples[i] = static_cast<std::int16_t>(
                        LoadLE16(&pcm[f * pcmFrameBytes + (i * header.channels + channel) * 2]));
                // Entries past the sample count may still hold the previous frame's values;
                // EncodeFrame does not read them and fills up with zeros itself.
                EncodeFrame(channelSamples.data(), samples, coefficients, histories[channel],
                            &frames[f * stride + channel * kFrameBytes]);
            }
            samplesLeft -= samples;
        }
        if (!output.File().Write(frames.data(), count * stride)) {
            error = SystemError("cannot write", adxPath);
            return false;
        }
    }
    // One 18-byte frame ends the stream whatever the channel count. It is not part of
    // samplesPerChannel and is written even when there are no samples.
    const std::vector<std::uint8_t> end = EndOfStreamFrame();
    if (!output.File().Write(end.data(), end.size())) {
        error = SystemError("cannot write", adxPath);
        return false;
    }
    return Finish(output, error);
}

// Only a dot after the last slash counts as an extension: "a.b.wav" with ".adx" gives "a.b.adx",
// while "music.d/track" gives "music.d/track.adx".
std::string ReplaceExtension(const std::string& path, const std::string& dotExtension)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return path + dotExtension;
    return path.substr(0, dot) + dotExtension;
}

} // namespace kelvo::adx
