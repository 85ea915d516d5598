#include "FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

} // namespace

FileCopier::FileCopier(bool useKernel) : m_useKernel(useKernel) {}

FileCopier::~FileCopier() = default;

FileCopier::Result FileCopier::Copy(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                                    std::uint64_t length, const Hooks& hooks)
{
    // The kernel is asked until it refuses once; the rest of this copy then
    // goes through the buffer, which also names a failure as a read or a write.
    bool kernel = m_useKernel;
    for (std::uint64_t done = 0; done < length;) {
        if (hooks.shouldStop && hooks.shouldStop())
            return {Outcome::Stopped, length - done};
        const std::uint64_t chunk = std::min(kChunkBytes, length - done);
        std::uint64_t moved = 0;
        if (kernel && !KernelChunk(from, fromOffset + done, to, toOffset + done, chunk, moved))
            kernel = false;
        if (moved < chunk) {
            const Outcome outcome =
                BufferedChunk(from, fromOffset + done + moved, to, toOffset + done + moved, chunk - moved);
            if (outcome != Outcome::Done)
                return {outcome, length - done};
        }
        done += chunk;
        if (hooks.copied)
            hooks.copied(chunk);
    }
    return {};
}

bool FileCopier::KernelChunk(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                             std::uint64_t length, std::uint64_t& done) const
{
    done = 0;
    while (done < length) {
        auto in = static_cast<loff_t>(fromOffset + done);
        auto out = static_cast<loff_t>(toOffset + done);
        const ssize_t moved =
            ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length - done), 0);
        if (moved < 0 && errno == EINTR)
            continue;
        // Refused (EXDEV, EINVAL, ENOSYS, EOPNOTSUPP …), failed, or the source
        // ended: the buffer takes over and tells which it was.
        if (moved <= 0)
            return false;
        done += static_cast<std::uint64_t>(moved);
    }
    return true;
}

FileCopier::Outcome FileCopier::BufferedChunk(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset,
                                              std::uint64_t length)
{
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(kBufferBytes);
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, length - done));
        for (std::size_t got = 0; got < piece;) {
            const ssize_t read = ::pread(from, m_buffer.get() + got, piece - got,
                                         static_cast<off_t>(fromOffset + done + got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0) {
                if (read == 0)
                    errno = EIO;
                return Outcome::ReadFailed;
            }
            got += static_cast<std::size_t>(read);
        }
        for (std::size_t put = 0; put < piece;) {
            const ssize_t written = ::pwrite(to, m_buffer.get() + put, piece - put,
                                             static_cast<off_t>(toOffset + done + put));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return Outcome::WriteFailed;
            put += static_cast<std::size_t>(written);
        }
        done += piece;
    }
    return Outcome::Done;
}
