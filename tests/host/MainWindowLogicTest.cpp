// What the main window decides without drawing anything: the plug-in list,
// choosing a plug-in, how a step starts and ends, the file-dialog filter,
// dropped files, the log file.
#include "FileOpening.h"
#include "LogFile.h"
#include "PluginChoice.h"
#include "PluginTable.h"
#include "StepFlow.h"

#include "Latin1NamePlugin.h"
#include "PluginUnderTest.h"
#include "ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A plug-in folder of our own with copies of built modules.
std::string CopyModule(const kit::ScratchFolder& dir, const std::string& from, const std::string& as)
{
    // The name given in "as" decides where the copy falls in the scan order and whether its
    // extension makes it a candidate at all, so the tests choose it with care. The copy ends up
    // without an execute bit and is still expected to load.
    const std::string path = dir.Write(as, kit::ReadFile(from));
    ::chmod(path.c_str(), 0644);
    return path;
}

// Shows the same display text as the pursuit-pak module, but is refused when it is counted or
// chosen. That makes it fit for both the duplicate-text and the refusal cases.
const std::string kOtherName = std::string(KELVO_TEST_PLUGIN_DIR) + "/other-module-name.kvx";
const std::string kLatin1Name = std::string(KELVO_TEST_PLUGIN_DIR) + "/" + kLatin1PluginFile;

// Notes, in order, what a decision changes in the window.
class RecordingControls : public WindowControls {
public:
    void ShowMessageBox(const CString& text, BoxIcon icon) override
    {
        Note((icon == BoxIcon::Warning ? "warning box: " : "box: ") + text.str());
    }
    void LogLine(const CString& text) override { Note("log: " + text.str()); }
    void AppendPlainLog(const CString& text) override { Note("plain log: " + text.str()); }
    void SetPaneText(StatusPane pane, const CString& text) override
    {
        // The pane is recorded by its enumerator's number, so expected entries such as "pane 4: 1"
        // depend on the order of StatusPane.
        Note("pane " + std::to_string(static_cast<int>(pane)) + ": " + text.str());
    }
    void SetWindowTitle(const CString& title) override { Note("title: " + title.str()); }
    void ShowBackground(const std::string& banner) override
    {
        // Only the first two bytes are kept, enough to tell a bitmap ("BM") without putting the
        // whole image in the expected list. An empty banner stands for the built-in background.
        Note(banner.empty() ? "built-in background" : "banner " + banner.substr(0, 2));
    }
    void ResetPluginList() override { Note("list: placeholder"); }
    void EnableOpenButtons(bool big, bool table) override
    {
        // Both states go into one entry: true and false give "open buttons: big -".
        Note(std::string("open buttons: ") + (big ? "big" : "-") + (table ? " table" : " -"));
    }
    void EnableStepButtons(bool enabled) override { Note(enabled ? "step buttons on" : "step buttons off"); }
    void ShowDone(int step) override { Note("done " + std::to_string(step)); }
    bool StartCompletionSound() override
    {
        Note("sound starts");
        // The result steers EndOfStep: false adds the no-sound note to the completion box and
        // leaves out the later stop call.
        return soundPlays;
    }
    void StopCompletionSound() override { Note("sound stops"); }

    bool soundPlays = false;
    // Tests compare this list whole, so an extra call, a missing call or a changed order fails
    // them.
    std::vector<std::string> seen;

private:
    void Note(std::string what) { seen.push_back(std::move(what)); }
};

using Seen = std::vector<std::string>;

} // namespace

TEST(PluginList, ListsModulesWithOnfileidSortedAndCountsTheAcceptedOnes)
{
    kit::ScratchFolder dir;
    CopyModule(dir, kit::PluginPath("pursuit-pak"), "b-pak.kvx");
    CopyModule(dir, kit::PluginPath("area51-dfs"), "A-dfs.kvx");
    CopyModule(dir, kOtherName, "c-other.kvx");
    CopyModule(dir, kit::PluginPath("pursuit-pak"), "d-same-text.kvx");
    dir.Write("e-junk.kvx", "not a module");
    dir.Write("notes.txt", "not a plug-in");

    PluginTable table;
    // The result is 0 even with e-junk.kvx in the folder: a .kvx file that cannot be loaded is
    // left out of the entries without changing what the scan returns.
    EXPECT_EQ(table.Scan(dir.Path()), 0u);
    std::vector<std::string> files;
    for (const PluginEntry& entry : table.Entries())
        files.push_back(entry.fileName);
    EXPECT_EQ(files, (std::vector<std::string>{"A-dfs.kvx", "b-pak.kvx", "c-other.kvx", "d-same-text.kvx"}));
    EXPECT_EQ(table.Entries()[0].displayName, "PS2 Area51 *.DFS | *.000");

    // Two modules with one display text: the first one is the one chosen.
    EXPECT_EQ(table.FindByDisplayName("psp Pursuit Force 4 *.PAK")->fileName, "b-pak.kvx");
    // The placeholder's own text must match no entry, or selecting it would choose a plug-in.
    EXPECT_EQ(table.FindByDisplayName(kNoPluginItem), nullptr);

    int count = 0;
    std::string unreadable;
    // Four entries are listed and one is refused, which leaves 3. The second copy of pursuit-pak
    // still counts, since sharing a display text is no ground for refusal.
    ASSERT_TRUE(table.CountAccepted(count, unreadable));
    EXPECT_EQ(count, 3) << "the module built under another name is listed but not counted";

    ::unlink(dir.File("A-dfs.kvx").c_str());
    // The table was not scanned again, so the entry is still there while its file is gone.
    // Counting goes back to the files and names the first path it could not read.
    EXPECT_FALSE(table.CountAccepted(count, unreadable));
    EXPECT_EQ(unreadable, dir.File("A-dfs.kvx"));
}

TEST(PluginList, ItemsFollowTheDisplayTextAndReachTheirEntryByNumber)
{
    kit::ScratchFolder dir;
    CopyModule(dir, kit::PluginPath("pursuit-pak"), "b-pak.kvx");
    CopyModule(dir, kit::PluginPath("area51-dfs"), "A-dfs.kvx");
    CopyModule(dir, kLatin1Name, "c-latin.kvx");
    CopyModule(dir, kit::PluginPath("pursuit-pak"), "d-same-text.kvx");

    PluginTable table;
    table.Scan(dir.Path());
    std::vector<std::string> listed;
    for (const PluginEntry* entry : table.ListedEntries())
        listed.push_back(entry->fileName);
    // Order is by display text, so "PS2 Caf..." puts c-latin.kvx ahead of b-pak.kvx, whose text
    // starts with "psp". Entries with equal text stay in file name order.
    EXPECT_EQ(listed, (std::vector<std::string>{"A-dfs.kvx", "c-latin.kvx", "b-pak.kvx", "d-same-text.kvx"}));

    // Item 0 is the placeholder; items showing one text reach the entry the scan found first.
    const struct {
        int item;
        const char* fileName;
    } cases[] = {{-1, "none"}, {0, "none"}, {1, "A-dfs.kvx"}, {2, "c-latin.kvx"},
                 {3, "b-pak.kvx"}, {4, "b-pak.kvx"}, {5, "none"}};
    // Item n stands for listed entry n - 1, but the entry is then found through its text. Item 4
    // shows d-same-text.kvx's text and so yields b-pak.kvx. Numbers outside 1 to 4 must give null,
    // not an index outside the list.
    for (const auto& c : cases) {
        const PluginEntry* entry = table.EntryForListItem(c.item);
        EXPECT_EQ(entry ? entry->fileName : "none", c.fileName) << "item " << c.item;
    }
}

TEST(PluginList, CompletionSounds)
{
    kit::ScratchFolder dir;
    dir.Write("b.WAV", "");
    dir.Write("a.wav", "");
    dir.Write("c.kvx", "");
    std::filesystem::create_directory(dir.File("folder.wav"));
    const std::vector<std::string> sounds = ListCompletionSounds(dir.Path());
    // The extension matches in either case, and a folder is listed in brackets whatever its name.
    // "[" sorts before lower-case letters, which puts the folder first.
    EXPECT_EQ(sounds, (std::vector<std::string>{"[folder.wav]", "a.wav", "b.WAV"}));

    // The sound list's item 0 is its placeholder.
    EXPECT_EQ(CompletionSoundPath(dir.Path(), sounds, 0), "");
    // Item n maps to sounds[n - 1]: item 2 is a.wav, because item 1 is the folder. With three
    // sounds, item 4 is past the end and gives an empty path, as does -1.
    EXPECT_EQ(CompletionSoundPath(dir.Path(), sounds, 2), dir.File("a.wav"));
    EXPECT_EQ(CompletionSoundPath(dir.Path(), sounds, 3), dir.File("b.WAV"));
    EXPECT_EQ(CompletionSoundPath(dir.Path(), sounds, 4), "");
    EXPECT_EQ(CompletionSoundPath(dir.Path(), sounds, -1), "");
}

TEST(PluginChoice, ChoosingReadsModeTitleTrailerAndBanner)
{
    const PluginEntry entry{kit::PluginPath("area51-dfs"), "PS2 Area51 *.DFS | *.000", "area51-dfs.kvx"};
    const ChoiceResult result = ChoosePlugin(entry);
    ASSERT_EQ(result.outcome, ChoiceOutcome::Chosen) << result.message.c_str();
    EXPECT_EQ(result.choice.openMode, 2);
    // The title joins the module's file name with the header tag in brackets.
    EXPECT_EQ(result.choice.windowTitle, "Kelvo v2.0 - area51-dfs.kvx [SFDX Header]");
    EXPECT_EQ(result.choice.listSuffix, "-LBA.TXT");
    EXPECT_EQ(result.choice.trailer.tableFileExtension, ".dfs");
    EXPECT_EQ(result.choice.banner.substr(0, 2), "BM");
}

TEST(PluginChoice, RefusalsAndFailures)
{
    kit::ScratchFolder dir;
    const std::string other = CopyModule(dir, kOtherName, "other.kvx");
    // The module loads but does not accept, which is a different outcome from one that cannot be
    // loaded. The display text is left empty because neither outcome here depends on it.
    ChoiceResult result = ChoosePlugin({other, "", "other.kvx"});
    EXPECT_EQ(result.outcome, ChoiceOutcome::Refused);
    EXPECT_EQ(result.message, "Code 0013 - Error The data is invalid. " + other);

    const std::string junk = dir.Write("junk.kvx", "junk");
    ::chmod(junk.c_str(), 0644);
    result = ChoosePlugin({junk, "", "junk.kvx"});
    EXPECT_EQ(result.outcome, ChoiceOutcome::ModuleUnusable);
    // The fixed part of the message is 46 characters long, counting the line break and the final
    // space. What follows the error code label is not compared.
    EXPECT_EQ(result.message.Left(46), "LoadLibrary failed 1. \nOpen Check Error code: ");
}

TEST(PluginChoice, AnItemWhoseTextIsNotUtf8IsChosenByItsNumber)
{
    kit::ScratchFolder dir;
    CopyModule(dir, kit::PluginPath("area51-dfs"), "area51-dfs.kvx");
    const std::string latin = CopyModule(dir, kLatin1Name, "latin.kvx");
    PluginTable table;
    table.Scan(dir.Path());

    RecordingControls controls;
    PluginChoice chosen;
    // "PS2 Area51" sorts before "PS2 Caf", so the Latin-1 module is item 2. Its display text has
    // to come through byte for byte, with no conversion to UTF-8.
    ASSERT_TRUE(ChooseListItem(table, 2, 0, controls, chosen));
    EXPECT_EQ(chosen.displayName, kLatin1PluginName);
    EXPECT_EQ(chosen.modulePath, latin);
    EXPECT_EQ(chosen.openMode, 1);
    EXPECT_EQ(controls.seen, (Seen{"pane 4: 1", "banner BM", "open buttons: big -",
                                   "title: Kelvo v2.0 - latin.kvx [No Header]"}));
}

TEST(PluginChoice, WhatTheWindowShowsWhenNothingIsChosen)
{
    kit::ScratchFolder dir;
    CopyModule(dir, kit::PluginPath("pursuit-pak"), "pak.kvx");
    const std::string other = CopyModule(dir, kOtherName, "other.kvx");
    PluginTable table;
    table.Scan(dir.Path());
    // Two entries make 1 and 2 the valid items, which is what makes item 3 below the first one
    // past the end.
    ASSERT_EQ(table.Entries().size(), 2u);

    RecordingControls placeholder;
    PluginChoice chosen;
    EXPECT_FALSE(ChooseListItem(table, 0, 2, placeholder, chosen));
    EXPECT_EQ(placeholder.seen, (Seen{"pane 4: 0", "box: No Data Type has been selected!", "title: Kelvo v2.0",
                                      "built-in background"}));

    RecordingControls pastTheEnd;
    EXPECT_FALSE(ChooseListItem(table, 3, 2, pastTheEnd, chosen));
    // A number past the end changes nothing in the window, unlike the placeholder, which clears
    // the title and background and shows a box.
    EXPECT_EQ(pastTheEnd.seen, Seen{});

    // Both modules show one text; the scan finds the one under another name first.
    RecordingControls refused;
    EXPECT_FALSE(ChooseListItem(table, 2, 0, refused, chosen));
    const std::string refusal = "Code 0013 - Error The data is invalid. " + other;
    // The refusal is logged and the title already names the refused module before the box appears.
    // The list goes back to its placeholder last.
    EXPECT_EQ(refused.seen, (Seen{"plain log: " + refusal, "title: Kelvo v2.0 - other.kvx [No Header]",
                                  "built-in background", "box: " + refusal, "list: placeholder"}));

    ::unlink(other.c_str());
    RecordingControls gone;
    // The table still holds the entry for the deleted file, so the failure comes from loading the
    // module. Unlike a refusal, it leaves log, title and background alone.
    EXPECT_FALSE(ChooseListItem(table, 1, 0, gone, chosen));
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(gone.seen.size(), 2u);
    // A result of 0 from rfind with start 0 means the text begins with this prefix; the rest of
    // the message is left open.
    EXPECT_EQ(gone.seen[0].rfind("box: LoadLibrary failed 1. \nOpen Check Error code: ", 0), 0u) << gone.seen[0];
    EXPECT_EQ(gone.seen[1], "list: placeholder");
}

TEST(StepFlow, HowEachStepStarts)
{
    const struct {
        int step;
        bool abortable, busyPicture;
        unsigned progressSkin;
    } cases[] = {{1, false, true, 284}, {2, true, false, 207}, {3, true, true, 285}, {4, false, true, 286}};
    for (const auto& c : cases) {
        const StepStart start = StartOfStep(c.step);
        EXPECT_EQ(start.abortable, c.abortable) << c.step;
        EXPECT_EQ(start.busyPicture, c.busyPicture) << c.step;
        EXPECT_EQ(start.progressSkin, c.progressSkin) << c.step;
    }
}

// Only a step that is done plays the sound, shows the box, resets pane 7 and reports itself. The
// sound starts before the box and stops after it, and is stopped only if it did start. The open
// buttons are set in every case, following the open mode.
TEST(StepFlow, HowEachStepEndsAsItsResultSays)
{
    const std::string noSound = "\n[An Error Occured Attempting to play sound or No Sound Selected]";
    const struct {
        int step;
        AfterStep after;
        int openMode;
        bool soundPlays;
        Seen seen;
    } cases[] = {
        {1, AfterStep::Done, 2, false,
         {"sound starts", "box: Extracting LBA done" + noSound, "pane 7:   0%", "open buttons: big table",
          "step buttons on", "done 1"}},
        {4, AfterStep::Done, 1, true,
         {"sound starts", "box: Extracting LBA done", "sound stops", "pane 7:   0%", "open buttons: big -",
          "step buttons on", "done 4"}},
        {2, AfterStep::Failed, 1, false, {"open buttons: big -", "step buttons on"}},
        {3, AfterStep::StepButtonsLocked, 3, false, {"open buttons: big table", "step buttons off"}},
        {1, AfterStep::PluginUnusable, 0, false, {"list: placeholder", "open buttons: - -", "step buttons on"}},
    };
    for (const auto& c : cases) {
        RecordingControls controls;
        controls.soundPlays = c.soundPlays;
        StepResult result;
        result.after = c.after;
        // Set for every case, so the failed and locked cases also show that the text stays unused
        // unless the step is done.
        result.completionText = "Extracting LBA done";
        EndOfStep(c.step, result, c.openMode, controls);
        EXPECT_EQ(controls.seen, c.seen) << "step " << c.step;
    }
}

TEST(FileOpening, FiltersAndDroppedFiles)
{
    // Each \1 becomes "|" and the closing one is dropped. "*.IMG" gains a lower-case twin so that
    // files named either way are shown, while "*.*" has no letters and stays single.
    EXPECT_EQ(DialogWildcard("IMG File(*.IMG)\1*.IMG\1All files (*.*)\1*.*\1"),
              "IMG File(*.IMG)|*.IMG;*.img|All files (*.*)|*.*");

    const struct {
        int openMode;
        const char* extension;
        const char* big;
        const char* table;
        DroppedFileRole role;
    } cases[] = {
        {2, ".WAD", ".wad", ".hed", DroppedFileRole::BigFile},
        {2, ".hed", ".wad", ".hed", DroppedFileRole::TableFile},
        {2, ".bin", ".wad", ".hed", DroppedFileRole::None},
        {3, ".toc", ".toc", ".toc", DroppedFileRole::BothFiles},
        {1, ".xyz", "", "", DroppedFileRole::BigFile},
        {1, ".iso", ".iso", ".iso", DroppedFileRole::BigFile},
        {1, ".bin", ".iso", ".iso", DroppedFileRole::None},
        {0, ".iso", ".iso", ".iso", DroppedFileRole::None},
    };
    // Extensions match without regard to case, so ".WAD" fits ".wad". In mode 1 an empty extension
    // takes any file, and in mode 3 one file fills both roles. Mode 0 takes nothing, even when the
    // extension fits.
    for (const auto& c : cases)
        EXPECT_EQ(RoleOfDroppedFile(c.openMode, c.extension, c.big, c.table), c.role) << c.extension;

    // Runs one past each end of the modes 0 to 3, so that unknown modes are seen to leave both
    // buttons off.
    for (int mode = -1; mode <= 4; ++mode) {
        const OpenButtons buttons = OpenButtonsFor(mode);
        EXPECT_EQ(buttons.big, mode >= 1 && mode <= 3) << mode;
        EXPECT_EQ(buttons.table, mode == 2 || mode == 3) << mode;
    }
}

TEST(LogFile, AppendsDatedTextAndNothingForAnEmptyLog)
{
    kit::ScratchFolder dir;
    // An empty log counts as success and writes no date header.
    ASSERT_TRUE(AppendLogFile(dir.Path(), "", 0));
    EXPECT_EQ(dir.Read("Kelvo_tool_log.txt"), "");

    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. Noon keeps the
    // date the same if the local clock is shifted by an hour.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 17;
    when.tm_hour = 12;
    const std::time_t now = std::mktime(&when);
    // The percent signs must reach the file unchanged, which fails if the text is ever used as a
    // format string.
    ASSERT_TRUE(AppendLogFile(dir.Path(), "03:20:01 - [1. Extract LBA] %s %d", now));
    ASSERT_TRUE(AppendLogFile(dir.Path(), "second", now));
    // Each append writes its own header, even for the same date, and adds no line end after the
    // text. The blank lines come from the next header.
    EXPECT_EQ(dir.Read("Kelvo_tool_log.txt"),
              "\r\n\r\nDate: [17/12/2026]\r\n******************\r\n03:20:01 - [1. Extract LBA] %s %d"
              "\r\n\r\nDate: [17/12/2026]\r\n******************\r\nsecond");
    // The folder does not exist; the call has to report failure and not create it.
    EXPECT_FALSE(AppendLogFile(dir.Path() + "missing/", "text", now));
}
