/*
 * Runs one plug-in case in a forked child, so that a crash, a hang or a runaway write ends the
 * child and not the test process. The child writes the input, limits itself, runs the steps and
 * sends an encoded report through a pipe. The parent reads the pipe until it closes or a deadline
 * passes, then reaps the child and classifies its end. Reading comes before waiting, because a
 * child blocked on a full pipe would never exit. The disk is searched last, when the child can no
 * longer write.
 */
#include "IsolatedCase.h"

#include "ErrorCodeRecord.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mutation {

namespace {

namespace fs = std::filesystem;

// Child exit codes besides 0.
constexpr int kChildSetupFailed = 3;

// A folder that cannot be opened gives an empty set instead of an exception.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(folder, ignored))
        names.insert(item.path().filename().string());
    return names;
}

// A pipe may take only part of the bytes, so the loop resumes after what was written. An
// interrupted call is repeated; any other failure gives false.
bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// "<step>\n<after>\n<length>\n<message>" per step.
std::string Encode(const StepRecord& record)
{
    // The length goes ahead of the message so that the message may itself contain newlines: "a\nb"
    // is sent with length 3. The step name has no such protection and must stay on one line.
    return record.step + "\n" + std::to_string(static_cast<int>(record.after)) + "\n" +
           std::to_string(record.message.size()) + "\n" + record.message;
}

// An empty report is valid and gives no records. A report cut short gives false, but the records
// decoded before the cut remain in the vector.
bool Decode(const std::string& bytes, std::vector<StepRecord>& records)
{
    std::size_t at = 0;
    // Moves the shared position past the newline only on success.
    auto field = [&](std::string& text) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            return false;
        text = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    while (at < bytes.size()) {
        StepRecord record;
        std::string after, length;
        if (!field(record.step) || !field(after) || !field(length))
            return false;
        const std::size_t size = std::stoul(length);
        // Without this test substr would quietly return a shorter message and a truncated report
        // would pass as whole.
        if (at + size > bytes.size())
            return false;
        record.after = static_cast<AfterStep>(std::stoi(after));
        record.message = bytes.substr(at, size);
        at += size;
        records.push_back(std::move(record));
    }
    return true;
}

// In the child: write the files, set the limits, run the steps, report.
[[noreturn]] void RunChild(int reportFd, const std::string& pluginPath, const Fixture& fixture,
                           const std::vector<FixtureFile>& files, const std::string& scratch,
                           const std::string& privateTemp, const CaseLimits& limits)
{
    // No exception may leave this function: it would unwind into the caller's code in the child
    // and carry on as a second copy of the test process. Leaving by _exit also skips exit handlers
    // and stdio buffers inherited from the parent.
    try {
        ::setenv("KELVO_TEMP_DIR", privateTemp.c_str(), 1);
        for (const FixtureFile& file : files)
            kit::WriteFile(scratch + file.name, file.bytes);

        // Set after the input files are written, so the limit applies to what the steps write and
        // not to the setup.
        const rlimit size{limits.fileSizeBytes, limits.fileSizeBytes};
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            ::_exit(kChildSetupFailed);
        // The default action of this signal would kill the child at the size limit. With it
        // ignored the write fails with an error that the plug-in can report.
        std::signal(SIGXFSZ, SIG_IGN);
        ::alarm(limits.seconds);

        kit::StepRunner runner(pluginPath, scratch, fixture.bigName, fixture.tableName.empty() ? "" : scratch,
                               fixture.tableName);
        const struct {
            const char* name;
            ::StepResult (kit::StepRunner::*run)();
        } steps[] = {{"Extract LBA", &kit::StepRunner::ExtractLba},
                     {"Extract File", &kit::StepRunner::ExtractFile},
                     {"Rebuild File", &kit::StepRunner::RebuildFile},
                     {"Rebuild LBA", &kit::StepRunner::RebuildLba}};
        // Sent in one go after the last step, so a child that dies midway delivers no steps at
        // all, not even the finished ones.
        std::string report;
        // A step that does not end in Done is still recorded before the loop stops; the later
        // steps are then not run.
        for (const auto& step : steps) {
            const ::StepResult result = (runner.*step.run)();
            report += Encode({step.name, result.after, result.message.str()});
            if (result.after != AfterStep::Done)
                break;
        }
        ::_exit(WriteAll(reportFd, report) ? 0 : kChildSetupFailed);
    } catch (...) {
        ::_exit(kChildSetupFailed);
    }
}

// Reads the child's report until it closes the pipe or the time is up.
bool ReadReport(int fd, unsigned seconds, std::string& report)
{
    // Fixed once, so neither interruptions nor a trickle of data can extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the write end is closed. A read error also ends up here as true, leaving
        // the verdict to the exit status and the decoding.
        if (got <= 0)
            return true;
        report.append(buffer, static_cast<std::size_t>(got));
    }
}

// Also called when the exit status is 0 but the report could not be decoded, so "exit status 0" is
// a possible text for a crash.
std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kChildSetupFailed)
        return "the child could not set the case up or report it";
    return "exit status " + std::to_string(WEXITSTATUS(status)) + " (a sanitizer report, if any, is above)";
}

// Everything in the sandbox outside the scratch folder, and in the private
// temp folder anything but the process's folder with its error file.
void FindStrayFiles(const std::string& sandbox, const std::string& scratch, const std::string& privateTemp,
                    CaseOutcome& outcome)
{
    const fs::path work = sandbox + "work";
    std::error_code ignored;
    for (auto item = fs::recursive_directory_iterator(sandbox, ignored); item != fs::recursive_directory_iterator();
         item.increment(ignored)) {
        const std::string path = item->path().string();
        // Iterated paths have no trailing slash while the two folder names do, hence the added
        // one. Neither folder is descended into: the scratch folder may hold anything, and the
        // private one is searched separately below.
        if (path + "/" == scratch || path + "/" == privateTemp) {
            item.disable_recursion_pending();
            continue;
        }
        // The parent of the scratch folder is expected, but the walk still goes into it, so a file
        // such as work/x beside in/ is reported.
        if (item->path() == work)
            continue;
        outcome.strayFiles.push_back(path);
    }
    for (const std::string& name : NamesIn(privateTemp)) {
        const std::string path = privateTemp + name;
        // The status is taken without following links, so a symbolic link named like a process
        // folder counts as stray even if it points at a directory.
        if (name.rfind("proc-", 0) != 0 || !fs::is_directory(fs::symlink_status(path, ignored))) {
            outcome.strayFiles.push_back(path);
            continue;
        }
        for (const std::string& inside : NamesIn(path + "/"))
            if (inside != kErrorRecordFileName)
                outcome.strayFiles.push_back(path + "/" + inside);
    }
}

// Reaching the limit is enough to be listed, since the kernel stops a growing file at exactly that
// size. Links are not followed.
void FindOversizeFiles(const std::string& scratch, std::uint64_t limit, CaseOutcome& outcome)
{
    std::error_code ignored;
    for (auto item = fs::recursive_directory_iterator(scratch, ignored); item != fs::recursive_directory_iterator();
         item.increment(ignored)) {
        struct stat st {};
        if (::lstat(item->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) >= limit)
            outcome.oversizeFiles.push_back(item->path().string());
    }
}

} // namespace

CaseOutcome RunIsolatedCase(const std::string& pluginPath, const Fixture& fixture,
                            const std::vector<FixtureFile>& files, const CaseLimits& limits)
{
    CaseOutcome outcome;
    const std::string temp = kit::TempFolder();
    const kit::ScratchFolder sandbox;
    // The scratch folder lies two levels down, so a name that climbs out of
    // it still lands in the sandbox, where it is seen.
    const std::string scratch = sandbox.Path() + "work/in/";
    const std::string privateTemp = sandbox.Path() + "private/";
    fs::create_directories(scratch);
    ::mkdir(privateTemp.c_str(), 0700);
    // Taken before the fork, so that names already in the shared temp folder are not blamed on
    // this case.
    std::set<std::string> tempBefore = NamesIn(temp);

    int pipeFds[2];
    // The close-on-exec flag keeps programs started by the child from inheriting the write end,
    // which would hold the pipe open after the child is gone.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        ::close(pipeFds[0]);
        RunChild(pipeFds[1], pluginPath, fixture, files, scratch, privateTemp, limits);
    }
    ::close(pipeFds[1]);
    std::string report;
    // End of file can arrive only because the parent has closed its own write end above. The ten
    // extra seconds let the child's alarm fire first and cover its setup, which runs before the
    // alarm is set; a limit of 20 gives a wait of 30.
    const bool ended = ReadReport(pipeFds[0], limits.seconds + 10, report);
    if (!ended)
        ::kill(child, SIGKILL);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    // Two ways to run out of time: the parent's deadline passed, or the child's own alarm killed
    // it. The second would otherwise count as a crash.
    const bool timedOut = !ended || (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM);
    if (timedOut) {
        outcome.end = CaseOutcome::End::TimedOut;
        outcome.howItEnded = "no end within " + std::to_string(limits.seconds) + " seconds";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Decode(report, outcome.steps)) {
        // Covers a signal, a nonzero exit and an undecodable report alike. A regular end touches
        // neither field, so both keep their initial values.
        outcome.end = CaseOutcome::End::Crashed;
        outcome.howItEnded = HowItEnded(status);
    }
    FindStrayFiles(sandbox.Path(), scratch, privateTemp, outcome);
    FindOversizeFiles(scratch, limits.fileSizeBytes, outcome);
    for (const std::string& name : NamesIn(temp))
        if (!tempBefore.count(name) && temp + name + "/" != sandbox.Path())
            outcome.strayFiles.push_back(temp + name);
    return outcome;
}

} // namespace mutation
