// The entry files written below an extraction folder (by Extract File and the
// Relinker's row commands). Nothing is followed when it is a link, neither the
// folder itself nor a sub-folder: a link in place of either stops the work,
// and an entry is written under a temporary name beside its own and renamed
// over it only when it is complete, so a link, FIFO or older file at the
// entry's name is replaced, never written through, and a failed write leaves
// no cut entry under the real name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

class EntryOutput {
public:
    EntryOutput() = default;
    ~EntryOutput();
    EntryOutput(const EntryOutput&) = delete;
    EntryOutput& operator=(const EntryOutput&) = delete;

    // Whether the sub-folders of relative (below root, '/'-separated) that
    // already exist are real folders. Empty when they are, else what is in
    // the way. Writes nothing.
    std::string CheckWay(const std::string& root, const std::string& relative);

    // Creates the root and the sub-folders of relative without following any
    // link (a link at the root is refused too), and the temporary file beside
    // the entry. False with the problem's text.
    bool Create(const std::string& root, const std::string& relative, std::string& problem);
    int Descriptor() const { return m_fd; }
    // Exact: a short write is a failure (errno tells why).
    bool WriteAt(std::uint64_t offset, const void* bytes, std::size_t length);
    // The temporary file by path, for work that replaces it (decompression).
    const std::string& TemporaryPath() const { return m_temporaryPath; }

    // Closes the file and renames it over the entry's name.
    bool Commit(std::string& problem);
    // Removes the temporary file; done on destruction when not committed.
    void Discard();

private:
    // A descriptor of the entry's folder, kept while the next entries go there too.
    bool OpenFolder(const std::string& root, const std::string& folder, std::string& problem);
    void CloseFolder();

    std::unordered_set<std::string> m_checked;
    int m_folder = -1;
    std::string m_folderPath; // root + folder of m_folder
    int m_fd = -1;
    std::string m_temporaryName, m_temporaryPath, m_name;
    unsigned m_count = 0;
};
