// How names become paths, written once over the primitives of a platform,
// so that the in-memory platform of the tests resolves names as the real
// one does.
#include <algorithm>

#include "platform/platform.h"

namespace korven {

namespace {

// C path interfaces stop at the first NUL, so a name holding one would reach the system cut short
// and mean another file.
bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// An empty directory adds no separator: "a" must stay relative and not become "/a". A directory
// that already ends in one gets no second, so "/" and "etc" give "/etc".
std::string joined(const std::string& directory, std::string_view name, char separator) {
    if (directory.empty()) return std::string(name);
    if (isSeparator(directory.back())) return directory + std::string(name);
    return directory + separator + std::string(name);
}

// The entry of the directory named like component: the exact name first,
// then the first in byte order of those that differ only in case.
std::optional<std::string> matchComponent(Platform& platform, const std::string& directory,
                                          std::string_view component, char separator) {
    std::string exact = joined(directory, component, separator);
    // listDirectory leaves out "." and "..", so the scan below could not find them; they are taken
    // as written.
    if (component == "." || component == ".." || platform.exists(exact)) return exact;
    std::optional<std::string> best;
    // The listing comes in no particular order, so keeping the smallest match makes the answer
    // repeatable: for "readme", "README" wins over "ReadMe" whichever is listed first.
    for (std::string& name : platform.listDirectory(directory)) {
        if (sameFileNameIgnoringCase(name, component) && (!best || name < *best)) best = std::move(name);
    }
    if (!best) return std::nullopt;
    return joined(directory, *best, separator);
}

}  // namespace

bool sameFileNameIgnoringCase(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

std::string Platform::nativeName(std::string_view name) {
    char separator = directorySeparator();
    std::string path(name);
    std::replace_if(path.begin(), path.end(), isSeparator, separator);
    return path;
}

std::optional<std::string> Platform::resolvePath(std::string_view name) {
    std::string path = nativeName(name);
    if (path.empty() || holdsNul(path)) return std::nullopt;
    // A name that exists as written needs no directory listing; only a miss pays for the walk
    // below.
    if (exists(path)) return path;
    char separator = directorySeparator();
    // A leading separator is kept here because the loop skips the empty component before it. A
    // relative name starts from "", which listDirectory takes as the current directory.
    std::string resolved = path[0] == separator ? std::string(1, separator) : "";
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find(separator, start);
        if (end == std::string::npos) end = path.size();
        std::string_view component(path.data() + start, end - start);
        start = end + 1;
        // Empty components come from leading, doubled or trailing separators: "/Tmp//A.txt" yields
        // just "Tmp" and "A.txt".
        if (component.empty()) continue;
        // Each level settles on one match and never goes back: with both "DATA" and "Data"
        // present, "data/x" is looked for in "DATA" only.
        auto next = matchComponent(*this, resolved, component, separator);
        if (!next) return std::nullopt;
        resolved = std::move(*next);
    }
    return resolved;
}

std::optional<std::string> Platform::searchDirectories(
    std::string_view searchList, std::string_view name,
    const std::function<std::optional<std::string>(const std::string& candidate)>& accept) {
    SystemConventions system = conventions();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = searchList.find(system.searchListSeparator, start);
        std::string_view directory = searchList.substr(start, end == std::string_view::npos ? end : end - start);
        if (system.quotedSearchEntries && directory.size() >= 2 && directory.front() == '"' && directory.back() == '"')
            directory = directory.substr(1, directory.size() - 2);
        // The "." also keeps candidate from being empty, which back() on the next line requires.
        std::string candidate(directory.empty() ? std::string_view(".") : directory);
        if (!isSeparator(candidate.back())) candidate += system.directorySeparator;
        candidate += name;
        if (auto found = accept(candidate)) return found;
        // Tested only after the entry was tried, so the last one counts too, and an empty list
        // still tries "./name" once.
        if (end == std::string_view::npos) return std::nullopt;
        start = end + 1;
    }
}

// The reason is worked out by asking about the path again, not from the failed open; "Permission
// denied" is what remains for a regular file that is there.
std::string Platform::openFailureReason(const std::string& path) {
    if (!exists(path)) return "No such file or directory";
    if (!isRegularFile(path)) return "Is a directory";
    return "Permission denied";
}

std::optional<std::string> Platform::findProgram(std::string_view name) {
    if (name.empty() || holdsNul(name)) return std::nullopt;
    SystemConventions system = conventions();
    std::string written = nativeName(name);
    // A match that is not an executable file does not end the lookup: the extensions are tried
    // next, then the caller's next directory. The result is the resolved path, whose case may
    // differ from the candidate's.
    auto executable = [this, &system](const std::string& candidate) -> std::optional<std::string> {
        auto path = resolvePath(candidate);
        if (path && isExecutableFile(*path)) return path;
        for (const std::string& extension : system.programExtensions) {
            path = resolvePath(candidate + extension);
            if (path && isExecutableFile(*path)) return path;
        }
        return std::nullopt;
    };
    // nativeName has already turned both kinds of separator into this one, so a single find is
    // enough.
    if (written.find(system.directorySeparator) != std::string::npos) return executable(written);
    if (system.programsInCurrentDirectory) {
        if (auto path = executable(written)) return path;
    }
    // An empty entry names the current directory, as for every POSIX
    // program lookup; only an explicit entry brings it in there.
    return searchDirectories(getEnv("PATH").value_or(""), written, executable);
}

}  // namespace korven
