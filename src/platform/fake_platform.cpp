/*
 * Answers calls for files, environment, console input and processes from maps, queues and strings
 * held in memory. Paths go through absolute() before they are looked up, so the keys of the maps
 * must have the form it returns. Directories are not stored: they exist as prefixes of those keys.
 * Reading a line or running a command also passes its text to deliverCues, which turns waiting
 * cues into a pending attention or termination; takeAttention hands out the attention. Opened
 * files are small objects that either copy a text or write back into the file map.
 */
#include "platform/fake_platform.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace korven {

namespace {

// Reads from its own copy of the text, so writes to the file after opening are not seen.
class FakeInput final : public InputFile {
public:
    explicit FakeInput(std::string content) : content(std::move(content)) {}
    bool readLine(std::string& line) override {
        if (position >= content.size()) return false;
        std::size_t end = content.find('\n', position);
        if (end == std::string::npos) end = content.size();
        line = content.substr(position, end - position);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Steps past the newline. "a\n" gives one line, since position 2 equals the size, while
        // "a\n\nb" gives "a", "" and "b". A last line without a newline still counts.
        position = end + 1;
        return true;
    }
    bool close() override { return true; }

private:
    std::string content;
    std::size_t position = 0;
};

// Writes straight into the map's string, so text is visible before close. The reference stays
// valid while other files are added, because std::map does not move its entries; erasing this file
// would break it.
class FakeOutput final : public OutputFile {
public:
    explicit FakeOutput(std::string& target) : target(target) {}
    bool write(std::string_view text) override {
        target.append(text);
        return true;
    }
    bool close() override { return true; }

private:
    std::string& target;
};

// Written into its own text; on close that text becomes the file's.
class FakeReplacement final : public OutputFile {
public:
    FakeReplacement(std::map<std::string, std::string>& files, std::string path, bool fails)
        : files(files), path(std::move(path)), fails(fails) {}
    bool write(std::string_view text) override {
        written.append(text);
        return true;
    }
    bool close() override {
        // The file keeps its old text, as nothing was stored in the map before this point.
        if (fails) return false;
        files[path] = written;
        return true;
    }

private:
    std::map<std::string, std::string>& files;
    std::string path;
    std::string written;
    bool fails;
};

// "*" and "?" without regard to case, enough for the tests' patterns. A
// "*" that fails is retried one byte further from where it last matched,
// so a pattern of many stars costs no more than length times length.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // The star is tested before a literal match, so that a "*" in the name cannot use it up.
        // It first matches nothing.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || sameFileNameIgnoringCase(pattern.substr(p, 1), name.substr(n, 1)))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // With "a*c" and "abcc", "b" fails and the star takes it; the first "c" then matches,
            // but the pattern ends too early, so the star takes that "c" as well and the last one
            // matches.
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool FakePlatform::readLine(std::string& line) {
    if (inputLines.empty()) return false;
    line = inputLines.front();
    inputLines.pop_front();
    deliverCues(line);
    return true;
}

bool FakePlatform::takeAttention() {
    bool taken = attentionPending;
    attentionPending = false;
    return taken;
}

// Only the front cue is tested, so a cue waits for those before it. With cues "A" then "B", the
// text "B" delivers nothing, but "B A" delivers both: their order within the text does not count.
void FakePlatform::deliverCues(std::string_view text) {
    while (!signalCues.empty() && text.find(signalCues.front().text) != std::string_view::npos) {
        if (signalCues.front().termination != 0) pendingTermination = signalCues.front().termination;
        else attentionPending = true;
        signalCues.pop_front();
    }
}

std::optional<std::string> FakePlatform::getEnv(const std::string& name) {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
}

// No value removes the variable; an empty string keeps it set, and getEnv tells the two apart.
void FakePlatform::setEnv(const std::string& name, const std::optional<std::string>& value) {
    if (value) environment[name] = *value;
    else environment.erase(name);
}

// In "/work", the name "..\a//b/./c" becomes "/work/../a//b/./c" and then "/a/b/c". An empty name
// gives the working directory. Except for the root, the result has no trailing slash.
std::string FakePlatform::absolute(std::string_view name) const {
    std::string written(name);
    std::replace(written.begin(), written.end(), '\\', '/');
    if (written.empty() || written[0] != '/') written = workingDirectory + "/" + written;
    // These views point into written, which must not change from here on.
    std::vector<std::string_view> components;
    std::string_view rest(written);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // At the root, ".." has nothing to remove and is dropped.
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string path;
    for (std::string_view component : components) {
        path += '/';
        path += component;
    }
    return path.empty() ? "/" : path;
}

// A program set to fail at its start still counts as present, so it can be found first and fail
// only when run.
bool FakePlatform::isProgram(const std::string& absolutePath) const {
    return programs.count(absolutePath) > 0 || startFailures.count(absolutePath) > 0;
}

namespace {

template <typename Map>
bool holdsPathUnder(const Map& entries, const std::string& prefix) {
    // Keys are sorted, so those with the prefix stand together from here on, and looking at the
    // first is enough.
    auto next = entries.lower_bound(prefix);
    return next != entries.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

template <typename Map>
void addNamesUnder(const Map& entries, const std::string& prefix, std::set<std::string>& names) {
    for (auto at = entries.lower_bound(prefix); at != entries.end() && at->first.compare(0, prefix.size(), prefix) == 0;
         ++at) {
        std::string_view rest = std::string_view(at->first).substr(prefix.size());
        // Cut at the next slash, "/a/b/c" and "/a/b/d" under "/a/" both give "b", which the set
        // keeps once.
        names.emplace(rest.substr(0, rest.find('/')));
    }
}

// The closing slash keeps "/ab" from counting as a path under "/a".
std::string directoryPrefix(const std::string& absolutePath) {
    return absolutePath == "/" ? absolutePath : absolutePath + "/";
}

}  // namespace

bool FakePlatform::isDirectory(const std::string& absolutePath) const {
    std::string prefix = directoryPrefix(absolutePath);
    return absolutePath == "/" || holdsPathUnder(files, prefix) || holdsPathUnder(programs, prefix) ||
           holdsPathUnder(startFailures, prefix);
}

bool FakePlatform::exists(const std::string& path) {
    std::string full = absolute(path);
    return files.count(full) > 0 || isProgram(full) || isDirectory(full);
}

bool FakePlatform::isRegularFile(const std::string& path) {
    std::string full = absolute(path);
    return files.count(full) > 0 || isProgram(full);
}

bool FakePlatform::isExecutableFile(const std::string& path) { return isProgram(absolute(path)); }

std::vector<std::string> FakePlatform::listDirectory(const std::string& directory) {
    std::string prefix = directoryPrefix(absolute(directory));
    std::set<std::string> names;
    addNamesUnder(files, prefix, names);
    addNamesUnder(programs, prefix, names);
    addNamesUnder(startFailures, prefix, names);
    return {names.begin(), names.end()};
}

std::optional<std::string> FakePlatform::readWholeFile(const std::string& path) {
    auto found = files.find(absolute(path));
    if (found == files.end()) return std::nullopt;
    return found->second;
}

std::unique_ptr<InputFile> FakePlatform::openInput(const std::string& path) {
    auto found = files.find(absolute(path));
    if (found == files.end()) return nullptr;
    return std::make_unique<FakeInput>(found->second);
}

std::unique_ptr<OutputFile> FakePlatform::openOutput(const std::string& path, WriteMode mode) {
    // Opening creates a missing file, even if nothing is ever written. In a mode other than
    // Truncate, writes go after the existing text.
    std::string& target = files[absolute(path)];
    if (mode == WriteMode::Truncate) target.clear();
    return std::make_unique<FakeOutput>(target);
}

std::unique_ptr<OutputFile> FakePlatform::openReplacement(const std::string& path) {
    std::string full = absolute(path);
    // A replacement needs an existing file; openOutput does not.
    if (!files.count(full)) return nullptr;
    auto failing = failingReplacements.find(full);
    return std::make_unique<FakeReplacement>(files, full, failing != failingReplacements.end() && failing->second);
}

std::vector<FileEntry> FakePlatform::findFiles(std::string_view pattern) {
    std::vector<FileEntry> result;
    std::string full = absolute(pattern);
    std::size_t slash = full.rfind('/');
    std::string directory = full.substr(0, slash + 1);
    std::string last = full.substr(slash + 1);
    for (const auto& [path, content] : files) {
        // The size test also ensures that name is not empty when its first character is read
        // below.
        if (path.size() <= directory.size() || !sameFileNameIgnoringCase(path.substr(0, directory.size()), directory)) continue;
        std::string name = path.substr(directory.size());
        if (name.find('/') != std::string::npos || name[0] == '.') continue;
        // "*.*" takes names without a dot too, which wildcardMatch would refuse.
        if (last != "*.*" && !wildcardMatch(last, name)) continue;
        FileEntry entry;
        entry.path = path;
        entry.name = name;
        entry.size = content.size();
        if (auto m = modified.find(path); m != modified.end()) entry.modified = m->second;
        result.push_back(entry);
    }
    // Map order follows the whole path, and directories differing in case can both match, so names
    // may arrive unsorted.
    std::sort(result.begin(), result.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return result;
}

bool FakePlatform::changeDirectory(const std::string& path) {
    // Storing the normalized path lets later relative names build on it; on failure the old
    // directory stays.
    std::string full = absolute(path);
    if (!isDirectory(full)) return false;
    workingDirectory = full;
    return true;
}

SystemConventions FakePlatform::conventions() {
    if (givenConventions) return *givenConventions;
    SystemConventions system;
    if (auto shell = environment.find("SHELL"); shell != environment.end() && !shell->second.empty()) {
        system.interactiveInterpreter = shell->second;
    }
    return system;
}

ProgramResult FakePlatform::runProgram(const std::string& path, const std::vector<std::string>& args) {
    std::string line = path;
    // Starts at 1 because path already stands for the first argument.
    for (std::size_t i = 1; i < args.size(); ++i) line += " " + args[i];
    // Recorded before the lookup, so commands that fail to start are listed too.
    ranCommands.push_back(line);
    deliverCues(line);
    std::string full = absolute(path);
    // A start failure wins over an entry for the same path in programs.
    if (auto failure = startFailures.find(full); failure != startFailures.end()) return {failure->second, 0};
    auto found = programs.find(full);
    if (found == programs.end()) return {StartFailure::NotFound, 0};
    if (auto written = programOutput.find(full); written != programOutput.end()) programWrites(written->second);
    return {StartFailure::None, found->second};
}

int FakePlatform::runShell(const std::string&, const std::string& text) {
    ranCommands.push_back("shell: " + text);
    programWrites(shellOutput);
    // Cues are matched against the bare command, without the "shell: " prefix, and after its
    // output is written.
    deliverCues(text);
    return shellStatus;
}

void FakePlatform::programWrites(std::string_view text) {
    // A sink, when set, receives the text instead of output, not in addition to it.
    if (outputSink) outputSink->receive(text);
    else output.append(text);
}

int FakePlatform::runInteractive(const std::string& interpreter) {
    ranCommands.push_back("interactive: " + interpreter);
    interactiveEnvironment = environment;
    // The interpreter handles its own Ctrl-C.
    deliverCues(interpreter);
    // This also drops an attention pending from before the call; a termination stays pending.
    attentionPending = false;
    return shellStatus;
}

std::vector<std::string> FakePlatform::expandWildcard(const std::string& word) {
    std::vector<std::string> matches;
    // Gives bare names: the directory part of the word is not put back.
    for (const FileEntry& entry : findFiles(word)) matches.push_back(entry.name);
    return matches;
}

}  // namespace korven
