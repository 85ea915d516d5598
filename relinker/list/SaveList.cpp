#include "SaveList.h"

#include "ListLines.h"

#include "CString.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo::relinker {

namespace {

constexpr std::size_t kPumpEveryRows = 256;

CommandOutcome Failure(std::string text)
{
    CommandOutcome outcome;
    outcome.box = CommandOutcome::Box::Warning;
    outcome.text = std::move(text);
    return outcome;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The list becomes the backup; an older backup is replaced. A list that is
// gone since Load has nothing to back up.
bool MoveListToBackup(const SaveNames& names, bool& listWasThere)
{
    listWasThere = true;
    if (std::rename(names.list.c_str(), names.backup.c_str()) == 0)
        return true;
    if (errno == ENOENT && !Exists(names.list)) {
        listWasThere = false;
        return true;
    }
    if (!Exists(names.backup) || std::remove(names.backup.c_str()) != 0)
        return false;
    return std::rename(names.list.c_str(), names.backup.c_str()) == 0;
}

// A row that still shows what Load read goes back as the bytes it was read
// from; any other row in the list's own form.
bool AppendKeptOrListLine(std::string& text, std::string& line, const RelinkerList& list, std::size_t row, bool last,
                          std::string& error)
{
    const std::uint32_t kept = list.rows.RowValue(row);
    if (kept == 0 || kept > list.keptLines.size())
        return AppendListLine(text, list.rows, row, list.form, list.columnCount, list.lineEnd, error);
    line.clear();
    if (!AppendListLine(line, list.rows, row, list.form, list.columnCount, "", error))
        return false;
    const RelinkerList::KeptLine& keptLine = list.keptLines[kept - 1];
    if (line != keptLine.canonical) {
        text += line;
        text += list.lineEnd;
        return true;
    }
    text += keptLine.bytes;
    // The list's last line, moved up, needs a line end before the next.
    if (!last && (keptLine.bytes.empty() || keptLine.bytes.back() != '\n'))
        text += list.lineEnd;
    return true;
}

} // namespace

SaveNames SaveNamesOf(const RelinkerList& list)
{
    return {list.folder + list.listName, list.folder + "Modified-" + list.listName,
            list.folder + "bak-" + list.listName};
}

CommandOutcome SaveList(const RelinkerList& list, RelinkerFeedback& feedback)
{
    const SaveNames names = SaveNamesOf(list);
    feedback.SetStatusText(kPaneStatus, "Please Wait...Saving File");
    const auto finish = [&](CommandOutcome outcome) {
        feedback.SetStatusText(kPanePercent, "0%");
        feedback.SetPercent(0);
        return outcome;
    };

    if (list.unreadLines > 0)
        return finish(Failure(FormatString(" error ! => %s was not fully read (line %ld and %zu line(s) in all could not "
                                           "be loaded); saving would drop them. Correct the list and click Load again ",
                                           names.list.c_str(), list.firstUnreadLine, list.unreadLines)
                                  .str()));

    // Nothing loaded: asked before the Modified- file is opened, so an earlier
    // one (which may hold the rows of a save that could not rename) survives.
    const std::size_t rowCount = list.rows.RowCount();
    if (rowCount == 0)
        return finish(Failure(" error ! => please click the Load button "));

    // The Modified- name is ours: whatever stands there (an earlier one, or a
    // link or hard link to another file) goes, and a new file of our own takes it.
    ::unlink(names.modified.c_str());
    const int fd = ::open(names.modified.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return finish(Failure(FormatString("Code 501 - Error Opening %s", names.modified.c_str()).str()));
    const auto discard = [&](std::string text) {
        ::close(fd);
        std::remove(names.modified.c_str());
        return finish(Failure(std::move(text)));
    };

    if (list.form == ListForm::Pipe && (list.columnCount < 2 || list.columnCount > 5))
        return discard(" error ! => text format too large ");

    std::string text = list.leadingBlankLines;
    text.reserve(rowCount * 64);
    std::string error, line;
    int shownPercent = -1;
    for (std::size_t row = 0; row < rowCount; ++row) {
        if (!AppendKeptOrListLine(text, line, list, row, row + 1 == rowCount, error))
            return discard(error);
        const int percent = static_cast<int>((static_cast<std::uint64_t>(row) + 1) * 100 / rowCount);
        if (percent != shownPercent) {
            shownPercent = percent;
            feedback.SetStatusText(kPanePercent, std::to_string(percent) + "%");
            feedback.SetPercent(percent);
        }
        if (row % kPumpEveryRows == 0)
            feedback.Pump();
    }
    if (!WriteAll(fd, text) || ::fsync(fd) != 0)
        return discard(FormatString("Code 501a - Error Writing %s: %s", names.modified.c_str(), std::strerror(errno)).str());
    if (::close(fd) != 0) {
        std::remove(names.modified.c_str());
        return finish(Failure(FormatString("Code 501a - Error Writing %s: %s", names.modified.c_str(), std::strerror(errno)).str()));
    }

    bool listWasThere = true;
    if (!MoveListToBackup(names, listWasThere))
        return finish(Failure(FormatString("Code 502 - Error Renaming %s to %s: %s\nThe list is unchanged; the edited "
                                           "rows are in %s.",
                                           names.list.c_str(), names.backup.c_str(), std::strerror(errno),
                                           names.modified.c_str())
                                  .str()));
    if (std::rename(names.modified.c_str(), names.list.c_str()) != 0) {
        const int renameError = errno;
        // Put the list back where it was, so it is never missing.
        const bool restored = listWasThere && std::rename(names.backup.c_str(), names.list.c_str()) == 0;
        return finish(Failure(FormatString("Code 503 - Error Renaming %s to %s: %s\n%s; the edited rows are in %s.",
                                           names.modified.c_str(), names.list.c_str(), std::strerror(renameError),
                                           restored || !listWasThere ? "The list is unchanged"
                                                    : ("The previous list is " + names.backup).c_str(),
                                           names.modified.c_str())
                                  .str()));
    }

    feedback.SetStatusText(kPaneStatus, "Done Save File");
    CommandOutcome outcome;
    outcome.ok = true;
    outcome.box = CommandOutcome::Box::Information;
    outcome.text = FormatString(" done ! =>  %s", list.listName.c_str()).str();
    return finish(outcome);
}

} // namespace kelvo::relinker
