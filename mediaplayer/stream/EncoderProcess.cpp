#include "EncoderProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

int Prepare(SpawnSetup& setup, const ProcessLaunch& launch)
{
    // The user interface may block or catch signals; the encoder starts clean.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP})
        sigaddset(&defaults, signal);
    int rc = ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    if (rc == 0)
        rc = ::posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    if (rc == 0)
        rc = ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addchdir_np(&setup.actions, launch.folder.c_str());
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (rc == 0)
        rc = ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, launch.errorLogPath.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    return rc;
}

int ExitStatusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// True once the child has ended (and reaped it into status).
bool HasEnded(pid_t pid, int& status)
{
    int raw = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &raw, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    // Reaped elsewhere (ECHILD): the status is lost; the caller's check of
    // what the program wrote decides.
    status = got == pid ? ExitStatusOf(raw) : 0;
    return true;
}

// A descriptor that becomes readable when the process ends, so a wait wakes
// at once; -1 on kernels without pidfd_open.
struct ProcessDescriptor {
    explicit ProcessDescriptor(pid_t pid) : fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~ProcessDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ProcessDescriptor(const ProcessDescriptor&) = delete;
    ProcessDescriptor& operator=(const ProcessDescriptor&) = delete;

    const int fd;
};

// Sleeps until the program ends or the time is up; without a process
// descriptor (old kernels) a plain sleep.
void Nap(int pidfd, int milliseconds)
{
    pollfd ready{pidfd, POLLIN, 0};
    ::poll(pidfd >= 0 ? &ready : nullptr, pidfd >= 0 ? 1 : 0, std::max(1, milliseconds));
}

// Asks the program to end, and makes it end when it does not within a few seconds.
void Terminate(pid_t pid, int pidfd)
{
    constexpr int kStep = 25, kGraceMilliseconds = 3000;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < kGraceMilliseconds; waited += kStep) {
        if (HasEnded(pid, status))
            return;
        Nap(pidfd, kStep);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

ProcessOutcome RunAndWait(const ProcessLaunch& launch)
{
    ProcessOutcome outcome;
    if (launch.arguments.empty()) {
        outcome.error = EINVAL;
        return outcome;
    }
    SpawnSetup setup;
    if (const int rc = Prepare(setup, launch); rc != 0) {
        outcome.error = rc;
        return outcome;
    }
    std::vector<char*> argv;
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (const int rc = ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
        rc != 0) {
        outcome.end = rc == ENOENT ? ProcessOutcome::End::NotFound : ProcessOutcome::End::StartFailed;
        outcome.error = rc;
        return outcome;
    }

    const ProcessDescriptor process(pid);
    int status = 0;
    while (!HasEnded(pid, status)) {
        if (launch.pump && !launch.pump()) {
            Terminate(pid, process.fd);
            outcome.end = ProcessOutcome::End::Stopped;
            return outcome;
        }
        Nap(process.fd, launch.waitMilliseconds);
    }
    outcome.end = ProcessOutcome::End::Exited;
    outcome.exitStatus = status;
    return outcome;
}
