// The adx2wav and wav2adx scripts: their names and lines, the converter copy,
// the failures, and entry names that try to run commands.
#include "AdxBatchFile.h"
#include "AdxConvert.h"
#include "AdxTestSupport.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {

using kelvo::relinker::AdxConversion;
using kelvo::relinker::CommandOutcome;
using kelvo::relinker::RelinkerList;

// Stands in for the user interface and keeps only the texts sent to the percent pane, in order.
// Texts for other panes are dropped, so the tests say nothing about them.
class RecordingFeedback : public kelvo::relinker::RelinkerFeedback {
public:
    void SetStatusText(int pane, const std::string& text) override
    {
        if (pane == kelvo::relinker::kPanePercent)
            percentTexts.push_back(text);
    }
    std::vector<std::string> percentTexts;
};

// Builds a list as the relinker holds it, with one row per name. Column 3 is the name and column 6
// the type, the text behind the last dot with its case kept; a name without a dot gets an empty
// type. The other numbers are fillers. The folder has to end in a slash, because script paths are
// formed by appending to it.
RelinkerList MakeList(const std::string& folder, const std::vector<std::string>& fileNames)
{
    RelinkerList list;
    list.folder = folder;
    list.listName = "MOVIE.AFS-LBA.TXT";
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        const std::string number = std::to_string(i);
        const std::size_t dot = fileNames[i].rfind('.');
        const std::string type = dot == std::string::npos ? "" : fileNames[i].substr(dot + 1);
        list.rows.AddRow({number, "0", "0", fileNames[i], "0", "0", type});
    }
    return list;
}

// Returns the names directly inside the folder, without descending. As a set it can be compared
// whole, so an unexpected extra file fails a test just as a missing one does. A folder that does
// not exist makes directory_iterator throw.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

class AdxBatchFiles : public ::testing::Test {
protected:
    // Takes the converters from the test's own converter folder. A test that needs another source
    // calls WriteAdxBatchFile itself.
    CommandOutcome Write(const RelinkerList& list, AdxConversion conversion)
    {
        return kelvo::relinker::WriteAdxBatchFile(list, conversion, adxtest::ConverterFolder(), m_feedback);
    }
    kit::ScratchFolder m_folder;
    RecordingFeedback m_feedback;
};

TEST_F(AdxBatchFiles, OneQuotedLinePerAdxRowBesideTheListWithTheConverter)
{
    // Only the types ADX and adx get a line: the mixed-case Adx row and the BIN row are left out
    // of both scripts. The two SAME.adx rows lose their directories and so yield the same line
    // twice, which is intended to stay.
    const RelinkerList list = MakeList(m_folder.Path(), {"\\SOUND\\BGM01.ADX", "\\SOUND\\VOICE.Adx", "\\DATA\\FILE.BIN",
                                                        "\\A\\SAME.adx", "\\B\\SAME.adx"});
    struct Case {
        AdxConversion conversion;
        const char* script;
        const char* converter;
        const char* done;
        const char* text;
    };
    // The wav2adx script collects converted names in its positional parameters and removes them in
    // one step at the end. Removing each WAV at once would make the second SAME.wav line fail, as
    // its input would be gone. The count test skips rm when nothing converted, and failed keeps an
    // earlier error for the exit status. The leading ./ keeps a name that begins with a dash from
    // being read as an option.
    const Case cases[] = {
        {AdxConversion::AdxToWav, "MOVIE.AFS-LBA-adx2wav.sh", "adx2wav", "Create adx2wav bat FILES done  ",
         "#!/bin/sh\n"
         "# Converts ADX entries to WAV files. Run it in the folder that holds them.\n"
         "case $0 in */*) here=${0%/*} ;; *) here=. ;; esac\n"
         "converter=\"$here/adx2wav\"\n"
         "failed=0\n"
         "\"$converter\" './BGM01.ADX' || failed=1\n"
         "\"$converter\" './SAME.adx' || failed=1\n"
         "\"$converter\" './SAME.adx' || failed=1\n"
         "exit \"$failed\"\n"},
        {AdxConversion::WavToAdx, "MOVIE.AFS-LBA-wav2adx.sh", "wav2adx", "Create wav2adx bat FILES done!  ",
         "#!/bin/sh\n"
         "# Converts WAV files back to ADX entries and deletes each WAV that converted.\n"
         "# Run it in the folder that holds them.\n"
         "case $0 in */*) here=${0%/*} ;; *) here=. ;; esac\n"
         "converter=\"$here/wav2adx\"\n"
         "failed=0\n"
         "set --\n"
         "if \"$converter\" './BGM01.wav' -sf12000 -ch3; then set -- \"$@\" './BGM01.wav'; else failed=1; fi\n"
         "if \"$converter\" './SAME.wav' -sf12000 -ch3; then set -- \"$@\" './SAME.wav'; else failed=1; fi\n"
         "if \"$converter\" './SAME.wav' -sf12000 -ch3; then set -- \"$@\" './SAME.wav'; else failed=1; fi\n"
         "[ \"$#\" -eq 0 ] || rm -f -- \"$@\"\n"
         "exit \"$failed\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const CommandOutcome outcome = Write(list, c.conversion);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.box, CommandOutcome::Box::Information);
        EXPECT_EQ(outcome.text, c.done + m_folder.File(c.script));
        EXPECT_EQ(kelvo::relinker::AdxBatchFilePath(list, c.conversion), m_folder.File(c.script));
        EXPECT_EQ(m_folder.Read(c.script), c.text);

        // The converter beside the script must be a byte-for-byte copy, since the script calls it
        // from its own folder and not through the search path.
        EXPECT_EQ(m_folder.Read(c.converter), kit::ReadFile(adxtest::ConverterFolder() + c.converter));
        struct stat st {};
        ASSERT_EQ(::stat(m_folder.File(c.converter).c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions; without the execute bits
        // the script could not start the converter.
        EXPECT_EQ(st.st_mode & 0777, 0755u);
    }
    // The recorder is shared by both conversions, so the first text belongs to the adx2wav run and
    // the last to the wav2adx run, which resets the display to 0%.
    EXPECT_EQ(m_feedback.percentTexts.front(), "20%");
    EXPECT_EQ(m_feedback.percentTexts.back(), "0%");
}

TEST_F(AdxBatchFiles, NoRowsWarnsAndWritesNothing)
{
    const CommandOutcome outcome = Write(MakeList(m_folder.Path(), {}), AdxConversion::AdxToWav);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text, " error ! => please click the Load button ");
    // Not even the converter may be copied when there are no rows to convert.
    EXPECT_TRUE(FilesIn(m_folder.Path()).empty());
}

TEST_F(AdxBatchFiles, AFolderThatTakesNoFileIsReported)
{
    // The folder is named but not created. The empty listing below also shows that the writer does
    // not create it on its own.
    const std::string missing = m_folder.File("gone/");
    const CommandOutcome outcome = Write(MakeList(missing, {"BGM01.ADX"}), AdxConversion::WavToAdx);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text.rfind("Code 802 - Error Opening " + missing + "MOVIE.AFS-LBA-wav2adx.sh", 0), 0u)
        << outcome.text;
    EXPECT_TRUE(FilesIn(m_folder.Path()).empty());
}

TEST_F(AdxBatchFiles, AMissingConverterIsReportedNotDone)
{
    // An empty folder as the converter source makes the copy fail while the list's folder is
    // writable, so the message must name the source path, not the target.
    kit::ScratchFolder empty;
    const CommandOutcome outcome = kelvo::relinker::WriteAdxBatchFile(
        MakeList(m_folder.Path(), {"BGM01.ADX"}), AdxConversion::AdxToWav, empty.Path(), m_feedback);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.box, CommandOutcome::Box::Warning);
    EXPECT_EQ(outcome.text.rfind("Code 703 - Error Copying " + empty.File("adx2wav"), 0), 0u) << outcome.text;
}

TEST_F(AdxBatchFiles, TheConverterReplacesALinkWithoutWritingThroughIt)
{
    m_folder.Write("victim", "keep me");
    // The link sits where the converter is to go. Opening it for writing would follow it and
    // overwrite victim; the copy has to take the link's place instead.
    std::filesystem::create_symlink(m_folder.File("victim"), m_folder.File("adx2wav"));
    ASSERT_TRUE(Write(MakeList(m_folder.Path(), {"BGM01.ADX"}), AdxConversion::AdxToWav).ok);
    EXPECT_EQ(m_folder.Read("victim"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(m_folder.File("adx2wav")));
}

// Entry names come from a game's directory: quotes, blanks, $() and ; must
// name a file and nothing more.
TEST_F(AdxBatchFiles, ScriptsConvertTheListedFilesOnlyAndDeleteOnlyWhatConverted)
{
    // The single quote would end the quoting the scripts use, and the double quotes, $(),
    // semicolon and backticks would act if any part became unquoted. A command that ran would
    // leave a pwned file in the working folder, where the exact listings below would show it.
    const std::string hostile = "it's \"a\" $(touch pwned); touch pwned2 `touch pwned3` x";
    const RelinkerList list =
        MakeList(m_folder.Path(), {"\\SOUND\\" + hostile + ".ADX", "\\SOUND\\BGM01.ADX", "\\SOUND\\BROKEN.ADX"});
    const std::string entries = list.ExtractionFolder();
    std::filesystem::create_directories(entries);
    std::string error;
    const std::string source = m_folder.Write("tone.wav", adxtest::MakeWav(2, 22050, 500));
    // OTHER.ADX exists but is not listed, and BROKEN.ADX is listed but not created. Together they
    // show that the scripts follow the list and not the folder's contents.
    for (const std::string& name : {hostile + ".ADX", std::string("BGM01.ADX"), std::string("OTHER.ADX")})
        ASSERT_TRUE(kelvo::adx::ConvertWavToAdx(source, entries + name, error)) << error;
    kit::WriteFile(entries + "keep.wav", "the user's own sound");

    // Both scripts are written before either runs, so the second cannot depend on which WAV files
    // the first produced.
    ASSERT_TRUE(Write(list, AdxConversion::AdxToWav).ok);
    ASSERT_TRUE(Write(list, AdxConversion::WavToAdx).ok);

    // BROKEN.ADX is listed but missing: the script goes on and ends non-zero.
    const auto toWav = adxtest::RunProgram({"sh", m_folder.File("MOVIE.AFS-LBA-adx2wav.sh")}, entries);
    EXPECT_EQ(toWav.exitCode, 1) << toWav.errors;
    // OTHER.ADX gets no WAV, and the failed BROKEN entry leaves no partial output behind.
    EXPECT_EQ(FilesIn(entries), (std::set<std::string>{hostile + ".ADX", hostile + ".wav", "BGM01.ADX", "BGM01.wav",
                                                       "OTHER.ADX", "keep.wav"}));

    // BROKEN.wav is no WAV: it fails and stays, like the user's own keep.wav.
    kit::WriteFile(entries + "BROKEN.wav", "not a wav");
    const auto toAdx = adxtest::RunProgram({"sh", m_folder.File("MOVIE.AFS-LBA-wav2adx.sh")}, entries);
    EXPECT_EQ(toAdx.exitCode, 1) << toAdx.errors;
    EXPECT_NE(toAdx.errors.find("BROKEN.wav"), std::string::npos) << toAdx.errors;
    // The two WAV files that converted are gone and their ADX files remain. BROKEN.wav survives
    // because a name joins the delete list only after its converter succeeds, and no BROKEN.ADX
    // may be left from the failed attempt.
    EXPECT_EQ(FilesIn(entries),
              (std::set<std::string>{hostile + ".ADX", "BGM01.ADX", "OTHER.ADX", "BROKEN.wav", "keep.wav"}));
    EXPECT_EQ(kit::ReadFile(entries + "keep.wav"), "the user's own sound");
}

} // namespace
