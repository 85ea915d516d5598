#include "HashFileReader.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <new>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Files at least this large are read ahead on a second thread, so copying
// the next block out of the page cache overlaps hashing the current one.
// Smaller files are read on the caller's thread, without starting a thread.
constexpr std::uint64_t kReadAheadThreshold = std::uint64_t{8} << 20;

class ReadOnlyFd {
public:
    explicit ReadOnlyFd(const char* path) : m_fd(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnlyFd(const ReadOnlyFd&) = delete;
    ReadOnlyFd& operator=(const ReadOnlyFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// A read buffer that starts on a page boundary. The kernel copies from the
// page cache about five times slower into a buffer that is not aligned to
// 64 bytes, and a plain new[] of this size lands 16 bytes past a page.
class ReadBuffer {
public:
    ReadBuffer() : m_data(static_cast<std::uint8_t*>(::operator new[](kHashReadBlockSize, kAlignment))) {}
    ~ReadBuffer() { ::operator delete[](m_data, kAlignment); }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    std::uint8_t* Get() const { return m_data; }

private:
    static constexpr std::align_val_t kAlignment{4096};
    std::uint8_t* m_data;
};

// One read, retried when a signal interrupts it: the byte count, 0 at the
// end of the file, -1 on a failure.
ssize_t ReadSome(int fd, std::uint8_t* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

FileReadStatus ReadOnThisThread(int fd, FileBlockSink sink, void* context, std::uint64_t* bytesRead)
{
    const ReadBuffer buffer;
    for (;;) {
        const ssize_t got = ReadSome(fd, buffer.Get(), kHashReadBlockSize);
        if (got < 0)
            return FileReadStatus::ReadFailed;
        if (got == 0)
            return FileReadStatus::Ok;
        sink(context, buffer.Get(), static_cast<std::size_t>(got));
        if (bytesRead)
            *bytesRead += static_cast<std::uint64_t>(got);
    }
}

// A ring of buffers that a reader thread fills in order and the caller's
// thread hands to the sink in the same order, so the bytes reach the sink
// exactly as a plain read loop would deliver them.
class ReadAhead {
public:
    explicit ReadAhead(int fd) : m_fd(fd) {}

    FileReadStatus Run(FileBlockSink sink, void* context, std::uint64_t* bytesRead)
    {
        std::thread reader;
        try {
            reader = std::thread(&ReadAhead::Fill, this);
        } catch (const std::system_error&) {
            return ReadOnThisThread(m_fd, sink, context, bytesRead);
        }
        FileReadStatus status = FileReadStatus::Ok;
        for (std::size_t next = 0;; next = (next + 1) % kSlots) {
            Slot& slot = m_slots[next];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&slot] { return slot.full; });
            }
            if (slot.length <= 0) {
                if (slot.length < 0)
                    status = FileReadStatus::ReadFailed;
                break;
            }
            sink(context, slot.data.Get(), static_cast<std::size_t>(slot.length));
            if (bytesRead)
                *bytesRead += static_cast<std::uint64_t>(slot.length);
            {
                const std::lock_guard lock(m_mutex);
                slot.full = false;
            }
            m_changed.notify_all();
        }
        reader.join();
        return status;
    }

private:
    static constexpr std::size_t kSlots = 3;

    struct Slot {
        ReadBuffer data;
        ssize_t length = 0; // bytes held; 0 at the end of the file, -1 after a failed read
        bool full = false;
    };

    void Fill()
    {
        for (std::size_t next = 0;; next = (next + 1) % kSlots) {
            Slot& slot = m_slots[next];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&slot] { return !slot.full; });
            }
            const ssize_t got = ReadSome(m_fd, slot.data.Get(), kHashReadBlockSize);
            {
                const std::lock_guard lock(m_mutex);
                slot.length = got;
                slot.full = true;
            }
            m_changed.notify_all();
            if (got <= 0)
                return;
        }
    }

    int m_fd;
    Slot m_slots[kSlots];
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace

FileReadStatus ReadFileBlocks(const char* path, FileBlockSink sink, void* context, std::uint64_t* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    if (!path || !*path)
        return FileReadStatus::OpenFailed;
    ReadOnlyFd file(path);
    if (file.Get() < 0)
        return FileReadStatus::OpenFailed;
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    struct stat st {};
    const bool large = ::fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
                       static_cast<std::uint64_t>(st.st_size) >= kReadAheadThreshold;
    if (large)
        return ReadAhead(file.Get()).Run(sink, context, bytesRead);
    return ReadOnThisThread(file.Get(), sink, context, bytesRead);
}
