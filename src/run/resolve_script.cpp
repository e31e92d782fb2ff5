#include <optional>
#include <string>
#include <string_view>

#include "interpreter.h"
#include "run/run.h"

namespace korven {

namespace {

constexpr std::string_view scriptExtension = ".krv";

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string_view lastComponent(std::string_view name) {
    std::size_t cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool hasExtension(std::string_view name) {
    std::string_view last = lastComponent(name);
    return last != "." && last != ".." && last.find('.') != std::string_view::npos;
}

bool hasDirectoryPart(std::string_view name) {
    for (char c : name)
        if (isSeparator(c)) return true;
    return false;
}

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The path of a regular file of that name (matched without regard to
// case) that opens for reading, or nullopt. Only regular files are opened:
// opening a FIFO would wait for a writer.
std::optional<std::string> existingScript(Interpreter& in, std::string_view name) {
    auto path = in.platform.resolvePath(name);
    if (!path || !in.platform.isRegularFile(*path)) return std::nullopt;
    auto file = in.platform.openInput(*path);
    if (!file) return std::nullopt;
    file->close();
    return path;
}

// The same search, reading the file it finds: the name as written takes
// one stat when it names a regular file, and its bytes are read once.
std::optional<ScriptFile> readableScript(Interpreter& in, std::string_view name) {
    std::string written = in.platform.nativeName(name);
    if (auto bytes = in.platform.readRegularFile(written)) return ScriptFile{std::move(written), std::move(*bytes)};
    auto path = in.platform.resolvePath(name);
    if (!path) return std::nullopt;
    auto bytes = in.platform.readRegularFile(*path);
    if (!bytes) return std::nullopt;
    return ScriptFile{std::move(*path), std::move(*bytes)};
}

}  // namespace

std::string scriptFileName(std::string_view name) {
    std::string fileName(name);
    if (!hasExtension(fileName)) fileName += scriptExtension;
    return fileName;
}

namespace {

// Finds the script as resolveScript says, handing each candidate to accept,
// which gives its result or nullopt.
template <typename Result, typename Accept>
std::optional<Result> findScriptFile(Interpreter& in, const std::string& fileName, const Accept& accept) {
    // A wildcard would otherwise match a file literally named so, which the
    // search of the command interpreter never does.
    if (hasWildcard(fileName)) return std::nullopt;
    if (auto found = accept(fileName)) return found;
    if (hasDirectoryPart(fileName)) return std::nullopt;

    // The current directory was tried above; the PATH entries follow. An
    // empty entry stands for the current directory, as for the shell.
    std::string searchPath = in.platform.getEnv("PATH").value_or(std::string());
    if (searchPath.empty()) return std::nullopt;
    std::optional<Result> found;
    in.platform.searchDirectories(searchPath, fileName, [&](const std::string& candidate) -> std::optional<std::string> {
        found = accept(candidate);
        return found ? std::optional<std::string>(candidate) : std::nullopt;
    });
    return found;
}

template <typename Result, typename Accept>
std::optional<Result> findScript(Interpreter& in, std::string_view name, ScriptLookup lookup, const Accept& accept) {
    std::string fileName = scriptFileName(name);
    std::optional<Result> found = findScriptFile<Result>(in, fileName, accept);
    // The name as written is not looked for on PATH, where a name without
    // extension would find programs.
    if (!found && lookup == ScriptLookup::OrAsWritten && fileName != name && !hasWildcard(name)) {
        found = accept(std::string(name));
    }
    return found;
}

}  // namespace

std::optional<std::string> resolveScript(Interpreter& in, std::string_view name, ScriptLookup lookup) {
    return findScript<std::string>(in, name, lookup,
                                   [&in](const std::string& candidate) { return existingScript(in, candidate); });
}

std::optional<ScriptFile> readScript(Interpreter& in, std::string_view name, ScriptLookup lookup) {
    return findScript<ScriptFile>(in, name, lookup,
                                  [&in](const std::string& candidate) { return readableScript(in, candidate); });
}

}  // namespace korven
