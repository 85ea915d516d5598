#include "ScratchFolder.h"

#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kit {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    std::string root = TempFolder();
    std::string pattern = root + "scratch-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder in " + root);
    m_path = pattern + "/";
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string ScratchFolder::Write(std::string_view name, std::string_view bytes) const
{
    const std::string path = File(name);
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, bytes);
    return path;
}

std::string ScratchFolder::Read(std::string_view name) const
{
    return ReadFile(File(name));
}

bool ScratchFolder::Exists(std::string_view name) const
{
    return fs::exists(File(name));
}

std::string TempFolder()
{
    const char* dir = std::getenv("KELVO_TEMP_DIR");
    if (!dir || !*dir)
        throw std::runtime_error("KELVO_TEMP_DIR is not set; run the tests through the kit's main");
    std::string folder, error;
    if (!GetPrivateTempFolder(folder, error))
        throw std::runtime_error(error);
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace kit
