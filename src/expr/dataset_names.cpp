/*
 * Turns a data set name into a path: quotes come off, a trailing (member) is split from what
 * precedes it, and the member is looked up there. The split parts are views into the caller's text
 * and must not outlive it. A name that does not split, or whose first part does not resolve, comes
 * back whole without its quotes.
 */
#include "expr/dataset_names.h"

#include <optional>

#include "platform/platform.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

struct MemberName {
    std::string_view directory;
    std::string_view member;
};

// x(member): a member without a directory separator, after a non-empty x.
std::optional<MemberName> memberNameOf(std::string_view name) {
    if (name.size() < 4 || name.back() != ')') return std::nullopt;
    std::size_t open = name.rfind('(');
    if (open == std::string_view::npos || open == 0) return std::nullopt;
    // For LIB(MEM), size 8 and open 3 give a length of 3, MEM.
    std::string_view member = name.substr(open + 1, name.size() - open - 2);
    if (member.empty() || member.find_first_of("/\\()") != std::string_view::npos) return std::nullopt;
    return MemberName{name.substr(0, open), member};
}

std::string_view stemOf(std::string_view fileName) {
    std::size_t dot = fileName.rfind('.');
    // A leading dot starts no extension, so .abc is its own stem.
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::string memberPath(Platform& platform, const std::string& directory, std::string_view member) {
    std::string written = directory + "/" + std::string(member);
    if (auto exact = platform.resolvePath(written)) return *exact;
    if (member.find('.') != std::string_view::npos) return written;
    std::optional<std::string> best;
    for (std::string& name : platform.listDirectory(directory)) {
        if (name[0] == '.' || !equalsIgnoreCase(stemOf(name), member)) continue;
        // Keeping the smallest name makes the result independent of listing order.
        if (best && name >= *best) continue;
        if (platform.isRegularFile(directory + "/" + name)) best = std::move(name);
    }
    return best ? directory + "/" + *best : written;
}

}  // namespace

std::string_view unquotedDatasetName(std::string_view name) {
    // The size test keeps a lone quote from matching itself.
    if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front()) {
        return name.substr(1, name.size() - 2);
    }
    return name;
}

std::string datasetPath(Platform& platform, std::string_view name) {
    name = unquotedDatasetName(name);
    if (auto parts = memberNameOf(name)) {
        auto directory = platform.resolvePath(parts->directory);
        // Where x is a regular file, the parentheses stay part of the name.
        if (directory && !platform.isRegularFile(*directory)) return memberPath(platform, *directory, parts->member);
    }
    return std::string(name);
}

}  // namespace korven
