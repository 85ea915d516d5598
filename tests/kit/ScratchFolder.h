// Scratch folders for tests, removed again when the test ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending with '/'.
    const std::string& Path() const { return m_path; }
    std::string File(std::string_view name) const { return m_path + std::string(name); }

    // Writes bytes into a file of the folder (sub-folders are created).
    std::string Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;

private:
    std::string m_path;
};

// The private temp folder of the test process (its own below KELVO_TEMP_DIR).
std::string TempFolder();

// Whole files as bytes.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

} // namespace kit
