#include "CompressedEntries.h"

#include "BinaryFile.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "TempFolder.h"
#include "WholeFileZlib.h"
#include "WorkFiles.h"
#include "ZlibResult.h"
#include "ZlibStream.h"
#include "ZlibMode3Header.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr std::size_t kInflateChunk = 1 << 16;

bool IsMode(const CompressionSettings& settings, const char* mode)
{
    return settings.mode == mode;
}

// In-memory entries: "MODE2" is raw deflate, "MODE1" a zlib stream.
ZlibFraming FramingOf(const CompressionSettings& settings)
{
    return IsMode(settings, "MODE2") ? ZlibFraming::Raw : ZlibFraming::Zlib;
}

// The routines set the text only for their own codes; zlib's others get a
// line of their own, never the text of an earlier failure.
CString ZlibFailureText(int result)
{
    FormatZlibResult(result);
    CString text = ZlibResultText();
    if (text.IsEmpty())
        text.Format("zlib 1.2.3 : %s [%d]\n", zError(result), result);
    return text;
}

// Every failure says which entry it stopped at.
bool FailedAt(const std::string& entryName, CString& failure)
{
    const std::string text = failure.str();
    failure.Format("%s%sFilename: [%s]", text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n",
                   entryName.c_str());
    return false;
}

// A scratch file of our own, never a name that could be another entry.
std::string ScratchPath(std::size_t index)
{
    std::string folder, error;
    if (!GetPrivateTempFolder(folder, error))
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "rebuild-entry-%d-%zu.tmp", static_cast<int>(::getpid()), index);
    return folder + name;
}

bool ReadAll(const std::string& path, std::string& bytes)
{
    BinaryFile file;
    std::uint64_t size = 0;
    WorkFileProblem problem;
    if (!OpenWorkInput(path, file, size, problem))
        return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 || file.ReadAt(0, bytes.data(), bytes.size());
}

bool WriteAllVia(const std::string& path, const char* data, std::size_t length)
{
    OutputFile out;
    return out.Create(path) && (length == 0 || out.File().Write(data, length)) && out.Commit();
}

bool InflateBlock(const CompressionSettings& settings, const std::string& path, std::uint32_t fileSize,
                  std::uint32_t fileId, CString& failure)
{
    std::string input;
    if (!ReadAll(path, input)) {
        failure.Format("Code 21010f - Error Opening %s", path.c_str());
        return false;
    }
    PumpMessages();
    if (input.size() < fileSize) {
        failure.Format("Code 2107-file size %d : read error\n", static_cast<int>(fileSize));
        return false;
    }
    ZlibStream stream;
    if (const int init = stream.StartInflate(FramingOf(settings)); init != Z_OK) {
        failure.Format("Code 2106-inflateInit%s\n", stream.MessageOr(""));
        return false;
    }
    z_stream& zlib = stream.Get();
    zlib.next_in = reinterpret_cast<Bytef*>(input.data());
    zlib.avail_in = fileSize;
    std::string output;
    int result = Z_OK;
    // Grows only as far as the list's plain size allows: a lying list cannot
    // make us allocate gigabytes.
    while (result == Z_OK) {
        const std::size_t room = std::min<std::size_t>(kInflateChunk, fileId - output.size() + 1);
        const std::size_t before = output.size();
        output.resize(before + room);
        zlib.next_out = reinterpret_cast<Bytef*>(output.data() + before);
        zlib.avail_out = static_cast<uInt>(room);
        result = inflate(&zlib, Z_NO_FLUSH);
        output.resize(before + room - zlib.avail_out);
        if (output.size() > fileId) {
            result = Z_BUF_ERROR;
            break;
        }
        if (result == Z_OK && zlib.avail_in == 0 && zlib.avail_out != 0) {
            result = Z_DATA_ERROR;
            break;
        }
    }
    const std::string saved =
        stream.MessageOr(output.size() > fileId ? "more data than the list says" : "incomplete data");
    stream.End();
    PumpMessages();
    if (result != Z_STREAM_END) {
        failure.Format("Code 2108-inflate : %s\n", saved.c_str());
        return false;
    }
    if (!WriteAllVia(path, output.data(), output.size())) {
        failure.Format("Code 21010g - Error create %s", path.c_str());
        return false;
    }
    return true;
}

bool DeflateBlock(const CompressionSettings& settings, const std::string& path, std::size_t index,
                  RebuildSource& source, CString& failure)
{
    std::string input;
    if (!ReadAll(path, input)) {
        failure.Format("Code 31010f - Error Opening %s", path.c_str());
        return false;
    }
    PumpMessages();
    if (input.empty()) {
        source.UseEntry(path, 0);
        return true;
    }
    ZlibStream stream;
    if (const int init = stream.StartDeflate(settings.level, FramingOf(settings)); init != Z_OK) {
        failure.Format("Code 3005-deflateInit%s\n", stream.MessageOr(""));
        return false;
    }
    std::string output(deflateBound(&stream.Get(), static_cast<uLong>(input.size())), '\0');
    std::size_t produced = 0;
    const int result = stream.Block(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(),
                                    reinterpret_cast<std::uint8_t*>(output.data()), output.size(), produced);
    const std::string message = stream.MessageOr("error");
    stream.End();
    PumpMessages();
    if (result != Z_STREAM_END) {
        failure.Format("Code 3008-block %d:deflate : %s[%d]\n", 0, message.c_str(), result);
        return false;
    }
    // Data that deflate does not shrink is stored as it is.
    if (produced >= input.size()) {
        source.UseEntry(path, input.size());
        return true;
    }
    const std::string scratch = ScratchPath(index);
    if (scratch.empty() || !WriteAllVia(scratch, output.data(), produced)) {
        failure.Format("Code 31010g - Error create %s", scratch.c_str());
        return false;
    }
    source.UseScratch(scratch, input.size());
    return true;
}

// The modes each kind knows; any other leaves the entry file as it is.
bool KnownMode(const CompressionSettings& settings)
{
    if (IsMode(settings, "MODE1") || IsMode(settings, "MODE2"))
        return true;
    return settings.kind == CompressionSettings::Kind::WholeFile && IsMode(settings, "MODE3");
}

bool IsEmptyFile(const std::string& path)
{
    std::uint64_t length = 0;
    return GetFileSize(path, length) && length == 0;
}

// zlib reads no empty file as a stream, so an empty entry goes back as a
// stream that holds nothing, framed as its mode frames every other one.
bool DeflateEmptyEntry(const CompressionSettings& settings, std::size_t index, const Mode3HeaderStore& mode3,
                       RebuildSource& source, CString& failure)
{
    ZlibStream stream;
    if (const int init = stream.StartDeflate(settings.level, FramingOf(settings)); init != Z_OK) {
        failure = ZlibFailureText(init);
        return false;
    }
    const std::uint8_t nothing = 0;
    std::uint8_t bytes[64];
    std::size_t produced = 0;
    if (const int result = stream.Block(&nothing, 0, bytes, sizeof bytes, produced); result != Z_STREAM_END) {
        failure.Format("Code 3008-block %d:deflate : %s[%d]\n", 0, stream.MessageOr("error"), result);
        return false;
    }
    std::string output;
    if (IsMode(settings, "MODE3")) {
        ZlibMode3Header header;
        header.kept = mode3.Get(index);
        header.compressedLength = static_cast<std::uint32_t>(produced);
        const auto head = header.Encode();
        output.assign(head.begin(), head.end());
    }
    output.append(reinterpret_cast<const char*>(bytes), produced);
    const std::string scratch = ScratchPath(index);
    if (scratch.empty() || !WriteAllVia(scratch, output.data(), output.size())) {
        failure.Format("Code 31010g - Error create %s", scratch.c_str());
        return false;
    }
    source.UseScratch(scratch, 0);
    return true;
}


bool Decompress(const CompressionSettings& settings, const std::string& path, std::size_t index,
                std::uint32_t fileSize, std::uint32_t fileId, Mode3HeaderStore& mode3, MessageSink& sink,
                CString& failure)
{
    if (!KnownMode(settings)) {
        failure.Format("Code 21010e - Error!!! unknown compression mode [%s]", settings.mode.c_str());
        return false;
    }
    // An entry stored as nothing holds nothing; a block whose plain size says
    // otherwise is damaged and fails below.
    if ((settings.kind == CompressionSettings::Kind::WholeFile || fileId == 0) && IsEmptyFile(path))
        return true;
    if (settings.kind == CompressionSettings::Kind::Block)
        return InflateBlock(settings, path, fileSize, fileId, failure);

    const std::string inflated = path + ".inflated";
    ClearZlibResultText();
    int result;
    if (IsMode(settings, "MODE1"))
        result = InflateFile(path, inflated, sink);
    else if (IsMode(settings, "MODE2"))
        result = InflateFileRaw(path, inflated, sink);
    else
        result = InflateFileMode3(path, inflated, index, mode3, sink);
    if (result != 0) {
        failure = ZlibFailureText(result);
        return false;
    }
    if (std::rename(inflated.c_str(), path.c_str()) != 0) {
        std::remove(inflated.c_str());
        failure.Format("Code 21010g - Error create %s", path.c_str());
        return false;
    }
    return true;
}

bool Compress(const CompressionSettings& settings, const std::string& path, std::size_t index,
              const Mode3HeaderStore& mode3, MessageSink& sink, RebuildSource& source, CString& failure)
{
    if (!KnownMode(settings)) {
        failure.Format("Code 31010e - Error!!! unknown compression mode [%s]", settings.mode.c_str());
        return false;
    }
    if (settings.kind == CompressionSettings::Kind::Block)
        return DeflateBlock(settings, path, index, source, failure);
    if (IsEmptyFile(path))
        return DeflateEmptyEntry(settings, index, mode3, source, failure);

    // A missing entry file is reported when it is opened.
    std::uint64_t plainLength = 0;
    static_cast<void>(GetFileSize(path, plainLength));
    const std::string scratch = ScratchPath(index);
    if (scratch.empty()) {
        failure.Format("Code 31010g - Error create %s", path.c_str());
        return false;
    }
    ClearZlibResultText();
    int result;
    if (IsMode(settings, "MODE1"))
        result = DeflateFile(path, scratch, settings.level, sink);
    else if (IsMode(settings, "MODE2"))
        result = DeflateFileRaw(path, scratch, settings.level, sink);
    else
        result = DeflateFileMode3(path, scratch, settings.level, index, mode3, sink);
    if (result != 0) {
        failure = ZlibFailureText(result);
        return false;
    }
    source.UseScratch(scratch, plainLength);
    return true;
}

} // namespace

CompressionSettings CompressionSettingsOf(const PluginTrailer& trailer)
{
    CompressionSettings settings;
    if (trailer.processingKind == "ZENB")
        settings.kind = CompressionSettings::Kind::WholeFile;
    else if (trailer.processingKind == "ZENC")
        settings.kind = CompressionSettings::Kind::Block;
    settings.mode = trailer.compressionMode;
    settings.level = std::atoi(trailer.compressionLevel.c_str());
    if (settings.level == 0)
        settings.level = -1;
    return settings;
}

bool DecompressEntry(const CompressionSettings& settings, const std::string& path, const std::string& entryName,
                     std::size_t index, std::uint32_t fileSize, std::uint32_t fileId, std::uint32_t hashString,
                     Mode3HeaderStore& mode3, MessageSink& sink, CString& failure)
{
    if (!settings.Compresses() || hashString == 0)
        return true;
    return Decompress(settings, path, index, fileSize, fileId, mode3, sink, failure) || FailedAt(entryName, failure);
}

RebuildSource::~RebuildSource()
{
    if (m_scratch)
        std::remove(m_path.c_str());
}

void RebuildSource::UseEntry(const std::string& path, std::uint64_t plainLength)
{
    m_path = path;
    m_scratch = false;
    m_plainLength = plainLength;
}

void RebuildSource::UseScratch(const std::string& path, std::uint64_t plainLength)
{
    m_path = path;
    m_scratch = true;
    m_plainLength = plainLength;
}

bool CompressEntry(const CompressionSettings& settings, const std::string& path, const std::string& entryName,
                   std::size_t index, std::uint32_t hashString, const Mode3HeaderStore& mode3, MessageSink& sink,
                   RebuildSource& source, CString& failure)
{
    // Copied as it is: the step measures the file when it opens it, so no
    // second look-up of the path for every entry of a plain rebuild.
    if (!settings.Compresses() || hashString == 0) {
        source.UseEntry(path, 0);
        return true;
    }
    return Compress(settings, path, index, mode3, sink, source, failure) || FailedAt(entryName, failure);
}
