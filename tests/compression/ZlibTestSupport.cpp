#include "ZlibTestSupport.h"

#include "ShellWord.h"

#include <cstdint>
#include <cstdio>
#include <sys/wait.h>

namespace {

std::function<void()>& CurrentHook()
{
    static std::function<void()> hook;
    return hook;
}

struct Noise {
    std::uint32_t state;
    std::uint8_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    }
};

} // namespace

// The program's pump hook; the tests stand in for the program.
extern "C" int KelvoHostPumpMessages(void)
{
    if (CurrentHook())
        CurrentHook()();
    return 1;
}

namespace zlibtest {

void RecordingSink::ShowMessageBox(const CString& text, BoxIcon icon)
{
    boxes.push_back(text.str());
}

std::string MixedBytes(std::size_t size)
{
    static const std::string kText = "ENTRY_0042.BIN|00000800|0000A000|Kelvo test data ";
    Noise noise{7};
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const bool text = (bytes.size() / 4096) % 2 == 0;
        bytes += text ? static_cast<char>(kText[bytes.size() % kText.size()]) : static_cast<char>(noise.Next());
    }
    return bytes;
}

std::string RandomBytes(std::size_t size)
{
    Noise noise{12345};
    std::string bytes(size, '\0');
    for (char& ch : bytes)
        ch = static_cast<char>(noise.Next());
    return bytes;
}

PythonRun RunPython(const std::string& program, const std::vector<std::string>& args)
{
    std::string command = "python3 -c " + ShellQuoted(program);
    for (const std::string& arg : args)
        command += " " + ShellQuoted(arg);
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "cannot start python3"};
    std::string output;
    char buffer[512];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

PumpHook::PumpHook(std::function<void()> hook)
{
    CurrentHook() = std::move(hook);
}

PumpHook::~PumpHook()
{
    CurrentHook() = nullptr;
}

} // namespace zlibtest
