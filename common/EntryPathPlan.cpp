#include "EntryPathPlan.h"

#include "StoredName.h"

#include <climits>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr std::size_t kPathLimit = PATH_MAX - 1;  // without its NUL

// False when the name is no path below the folder.
bool ResolveName(std::string_view listName, std::string& relative)
{
    const std::string stored = DecodeStoredName(listName);
    relative.clear();
    std::size_t start = 0;
    while (start <= stored.size()) {
        std::size_t end = stored.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = stored.size();
        std::string segment = stored.substr(start, end - start);
        start = end + 1;
        if (segment.empty())
            continue;
        if (segment == "." || segment == ".." || (segment.size() >= 2 && segment[1] == ':'))
            return false;
        for (char& c : segment) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || c == '|')
                c = '_';
        }
        if (!relative.empty())
            relative += '/';
        relative += segment;
    }
    return !relative.empty();
}

std::string WithCounter(const std::string& relative, unsigned counter)
{
    const std::size_t slash = relative.rfind('/');
    const std::size_t segmentStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = relative.rfind('.');
    if (dot == std::string::npos || dot <= segmentStart)
        dot = relative.size();
    return relative.substr(0, dot) + '~' + std::to_string(counter) + relative.substr(dot);
}

// The longest segment the file system under root takes; root may not exist
// yet, so its nearest existing folder is asked.
std::size_t SegmentLimit(std::string folder)
{
    struct stat info {};
    while (!folder.empty() && ::stat(folder.c_str(), &info) != 0) {
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        const std::size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

bool SegmentsFit(const std::string& relative, std::size_t limit)
{
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end - start > limit)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool EntryNameStaysBelow(std::string_view listName)
{
    std::string relative;
    return ResolveName(listName, relative);
}

EntryPathPlan PlanEntryPaths(const std::vector<EntryPathRequest>& requests)
{
    EntryPathPlan plan;
    plan.relative.resize(requests.size());
    const auto fail = [&](EntryPathProblem problem, std::size_t entry) {
        plan.problem = problem;
        plan.entry = entry;
        return plan;
    };
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!ResolveName(requests[i].listName, plan.relative[i]))
            return fail(EntryPathProblem::LeavesFolder, i);

    // Each full path is held by the first entry that claims it.
    std::unordered_map<std::string, std::size_t> holders;
    holders.reserve(requests.size());
    std::vector<std::size_t> repeats;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!holders.try_emplace(requests[i].root + plan.relative[i], i).second)
            repeats.push_back(i);
    // Counters below the last one a path gave out are taken already.
    std::unordered_map<std::string, unsigned> lastCounter;
    for (const std::size_t i : repeats) {
        const std::string original = requests[i].root + plan.relative[i];
        unsigned& counter = lastCounter.try_emplace(original, 1u).first->second;
        std::string candidate;
        do
            candidate = WithCounter(plan.relative[i], ++counter);
        while (!holders.try_emplace(requests[i].root + candidate, i).second);
        plan.relative[i] = candidate;
    }

    // A path that is one entry's file and another's folder cannot be both.
    std::unordered_map<std::string, std::size_t> folders;
    for (std::size_t i = 0; i < requests.size(); ++i)
        for (std::size_t slash = plan.relative[i].find('/'); slash != std::string::npos;
             slash = plan.relative[i].find('/', slash + 1))
            folders.try_emplace(requests[i].root + plan.relative[i].substr(0, slash), i);
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (const auto folder = folders.find(requests[i].root + plan.relative[i]); folder != folders.end()) {
            plan.other = folder->second;
            plan.path = folder->first;
            return fail(EntryPathProblem::FileAndFolder, i);
        }

    std::map<std::string, std::size_t> limits;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto limit = limits.find(requests[i].root);
        if (limit == limits.end())
            limit = limits.emplace(requests[i].root, SegmentLimit(requests[i].root)).first;
        const std::string full = requests[i].root + plan.relative[i];
        if (full.size() > kPathLimit || !SegmentsFit(plan.relative[i], limit->second)) {
            plan.path = full;
            return fail(EntryPathProblem::TooLong, i);
        }
    }
    return plan;
}

std::string EntryPathProblemText(const EntryPathPlan& plan, const std::vector<EntryPathRequest>& requests)
{
    const auto name = [&](std::size_t i) { return "[" + requests[i].listName + "]"; };
    switch (plan.problem) {
    case EntryPathProblem::None:
        break;
    case EntryPathProblem::LeavesFolder:
        return "the entry name " + name(plan.entry) + " would leave the folder " + requests[plan.entry].root;
    case EntryPathProblem::FileAndFolder:
        return "entry " + std::to_string(plan.entry + 1) + " " + name(plan.entry) + " would be a file where entry " +
               std::to_string(plan.other + 1) + " " + name(plan.other) + " needs the folder " + plan.path +
               "; rename one of them in the list";
    case EntryPathProblem::TooLong:
        return "entry " + std::to_string(plan.entry + 1) + " " + name(plan.entry) + " needs the path " + plan.path +
               ", longer than the file system allows; shorten its name in the list";
    }
    return {};
}
