// Copies a range of one open file into another, a chunk at a time so a long
// copy can show progress and be stopped. The kernel copies the bytes
// (copy_file_range) where both files allow it; across file systems or files
// that refuse, they go through a buffer instead. Either way the output is the
// same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class FileCopier {
public:
    // Between chunks: the copy stops when shouldStop says so, and copied hears
    // how many bytes each finished chunk moved. Either may be empty.
    struct Hooks {
        std::function<bool()> shouldStop;
        std::function<void(std::uint64_t)> copied;
    };

    enum class Outcome { Done, Stopped, ReadFailed, WriteFailed };
    struct Result {
        Outcome outcome = Outcome::Done;
        std::uint64_t left = 0; // bytes not copied
    };

    // The bytes of every chunk; a few MiB keeps stops and progress prompt.
    static constexpr std::uint64_t kChunkBytes = 4ull << 20;

    // useKernel false always copies through the buffer (tests use it).
    explicit FileCopier(bool useKernel = true);
    ~FileCopier();
    FileCopier(const FileCopier&) = delete;
    FileCopier& operator=(const FileCopier&) = delete;

    // Copies length bytes of from at fromOffset into to at toOffset, leaving
    // both file positions alone. A source that ends early is a read failure.
    // On ReadFailed and WriteFailed errno tells why.
    Result Copy(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t length,
                const Hooks& hooks = {});

private:
    // One chunk by copy_file_range; false when the kernel would not (or
    // could not) move all of it, with done telling how much it did move.
    bool KernelChunk(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t length,
                     std::uint64_t& done) const;
    Outcome BufferedChunk(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t length);

    bool m_useKernel;
    std::unique_ptr<char[]> m_buffer; // only once a copy falls back
};
