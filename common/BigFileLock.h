// One Kelvo process per big file: a step holds an advisory lock on a file of
// ours named after the big file's device and inode, so a second window on the
// same folder is refused instead of mixing its writes with the first one's.
// The system drops the lock when its process ends, however it ends.
#pragma once

#include <string>

class BigFileLock {
public:
    BigFileLock() = default;
    ~BigFileLock() { Release(); }
    BigFileLock(const BigFileLock&) = delete;
    BigFileLock& operator=(const BigFileLock&) = delete;

    enum class Outcome {
        Taken,      // this process has the file (also when it does not exist: nothing to share)
        HeldElsewhere,
        Failed      // the lock file cannot be made (error says why)
    };
    // holder: the pid of the process that has it, when HeldElsewhere.
    Outcome Take(const std::string& bigFile, long& holder, std::string& error);
    void Release();

private:
    int m_fd = -1;
    std::string m_path;
};
