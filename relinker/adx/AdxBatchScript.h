// The text of the sh scripts that run the ADX converters over a list's ADX
// entries. Every entry name is single-quoted, so no name can run a command,
// and prefixed with "./", so none is taken for an option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::relinker {

enum class AdxConversion { AdxToWav, WavToAdx };

// The converter's file name, beside the script.
const char* ConverterName(AdxConversion conversion);

// The last path component of a list FileName split as a path splitter does:
// title before the last '.', extension from it (with the dot).
struct EntryFileName {
    std::string title;
    std::string dotExtension;
};
EntryFileName SplitEntryFileName(std::string_view fileName);

// True for names whose text after the last '.' is exactly "ADX" or "adx".
bool IsAdxEntryName(std::string_view fileName);

// Builds the script a line at a time, so a long list never waits for the end.
class AdxBatchScript {
public:
    explicit AdxBatchScript(AdxConversion conversion);

    // The opening lines: where the converter lies and the failure flag.
    std::string Start() const;
    // One entry: adx2wav converts title+extension to title.wav; wav2adx
    // converts title.wav back and remembers it for deletion.
    std::string EntryLine(const EntryFileName& entry) const;
    // wav2adx deletes the WAV files it converted; both end with the failure flag.
    std::string Finish() const;

private:
    AdxConversion m_conversion;
};

} // namespace kelvo::relinker
