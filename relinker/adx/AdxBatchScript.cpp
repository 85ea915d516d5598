/*
 * Builds the text of the sh scripts and takes list file names apart for them. A script is Start,
 * then one EntryLine per entry, then Finish, in that order: the later lines use the shell
 * variables "converter" and "failed" and, for wav2adx, the positional parameters that Start sets
 * up.
 */
#include "AdxBatchScript.h"

#include "ShellWord.h"

namespace kelvo::relinker {

namespace {

// The options the batch lines of wav2adx have always carried.
constexpr char kWavToAdxOptions[] = " -sf12000 -ch3";

} // namespace

const char* ConverterName(AdxConversion conversion)
{
    return conversion == AdxConversion::AdxToWav ? "adx2wav" : "wav2adx";
}

EntryFileName SplitEntryFileName(std::string_view fileName)
{
    // Both separators count, so "SND\song.v1.adx" gives the title "song.v1" and the extension
    // ".adx".
    const std::size_t slash = fileName.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

// Mixed case such as "Adx" is refused, and so is a name without a dot.
bool IsAdxEntryName(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot + 1);
    return extension == "ADX" || extension == "adx";
}

AdxBatchScript::AdxBatchScript(AdxConversion conversion) : m_conversion(conversion) {}

std::string AdxBatchScript::Start() const
{
    std::string text = "#!/bin/sh\n";
    if (m_conversion == AdxConversion::AdxToWav)
        text += "# Converts ADX entries to WAV files. Run it in the folder that holds them.\n";
    else
        text += "# Converts WAV files back to ADX entries and deletes each WAV that converted.\n"
                "# Run it in the folder that holds them.\n";
    // Finds the script's own folder: "/tmp/x/list-adx2wav.sh" gives "/tmp/x", and a $0 without a
    // slash gives ".".
    text += "case $0 in */*) here=${0%/*} ;; *) here=. ;; esac\n";
    text += std::string("converter=\"$here/") + ConverterName(m_conversion) + "\"\n";
    text += "failed=0\n";
    // Drops the arguments the user gave the script. Finish deletes whatever the positional
    // parameters hold, so they must start empty.
    if (m_conversion == AdxConversion::WavToAdx)
        text += "set --\n";
    return text;
}

std::string AdxBatchScript::EntryLine(const EntryFileName& entry) const
{
    // "|| failed=1" notes the failure and lets the script go on with the next entry.
    if (m_conversion == AdxConversion::AdxToWav)
        return "\"$converter\" " + ShellQuoted("./" + entry.title + entry.dotExtension) + " || failed=1\n";
    const std::string wav = ShellQuoted("./" + entry.title + ".wav");
    // The positional parameters collect the WAV files that converted.
    return "if \"$converter\" " + wav + kWavToAdxOptions + "; then set -- \"$@\" " + wav + "; else failed=1; fi\n";
}

std::string AdxBatchScript::Finish() const
{
    std::string text;
    // With no converted file the test succeeds and rm is not run.
    if (m_conversion == AdxConversion::WavToAdx)
        text += "[ \"$#\" -eq 0 ] || rm -f -- \"$@\"\n";
    text += "exit \"$failed\"\n";
    return text;
}

} // namespace kelvo::relinker
