// Two processes of one user at once: each must read its own plug-in's
// result, never the other's. They once shared one error file.
#include "ProbeFixture.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Starts the test driver twice at the same time, once on a good archive and once on a broken one,
// and checks that each process reports its own outcome. A Driver starts its process when
// constructed, with standard output going into a pipe, and Wait collects the text and exit code.
// Wait may be called once per Driver, since it closes the pipe.
extern char** environ;

namespace {

struct Finished {
    int exitCode = -1;
    std::string output;
};

class Driver {
public:
    explicit Driver(const std::vector<std::string>& arguments)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = fds[0];
    }

    Finished Wait()
    {
        Finished finished;
        char buffer[4096];
        // Reads to the end before waitpid, or a child with a full pipe would block for ever. The
        // end comes because the constructor closed the parent's write end.
        for (ssize_t n; (n = ::read(m_output, buffer, sizeof buffer)) > 0;)
            finished.output.append(buffer, static_cast<std::size_t>(n));
        ::close(m_output);
        int status = 0;
        // A process that was not started or was ended by a signal keeps the exit code -1.
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status))
            finished.exitCode = WEXITSTATUS(status);
        return finished;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

} // namespace

TEST(ErrorFilePerProcess, TwoListingsAtOnceEachGetTheirOwnResult)
{
    const std::string probe = std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx";
    const kit::ScratchFolder good, bad;
    const std::string goodFile = good.Write("GAME.PRB", fixture::MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}}));
    // An entry count the file cannot hold: the plug-in reports a failure.
    const std::string badFile = bad.Write("GAME.PRB", std::string("\xFF\xFF\xFF\x0F\0\0\0\0", 8));

    int wrong = 0;
    for (int round = 0; round < 100; ++round) {
        // Both processes are started before either is waited for, so that their runs can overlap.
        Driver succeeding({KELVO_TEST_DRIVER, probe, "EXTRACTLBA", goodFile});
        Driver failing({KELVO_TEST_DRIVER, probe, "EXTRACTLBA", badFile});
        const Finished ok = succeeding.Wait(), failed = failing.Wait();
        const bool right = ok.exitCode == 0 && ok.output == "EXTRACTLBA done\n" && failed.exitCode == 1 &&
                           failed.output.rfind("Code ", 0) == 0;
        // Every wrong round is counted, but only the first three are printed.
        if (!right && ++wrong <= 3)
            ADD_FAILURE() << "round " << round << ": [" << ok.exitCode << "] " << ok.output << " / ["
                          << failed.exitCode << "] " << failed.output;
    }
    EXPECT_EQ(wrong, 0) << "rounds in which a process read the other's result";
}
