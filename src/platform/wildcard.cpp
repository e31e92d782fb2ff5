#include "platform/wildcard.h"

#include <cctype>
#include <optional>

namespace korven {

namespace {

unsigned char folded(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 32) : byte;
}

bool inClass(std::string_view name, unsigned char c) {
    int i = c;
    if (name == "alnum") return std::isalnum(i);
    if (name == "alpha") return std::isalpha(i);
    if (name == "blank") return c == ' ' || c == '\t';
    if (name == "cntrl") return std::iscntrl(i);
    if (name == "digit") return std::isdigit(i);
    if (name == "graph") return std::isgraph(i);
    if (name == "lower") return std::islower(i);
    if (name == "print") return std::isprint(i);
    if (name == "punct") return std::ispunct(i);
    if (name == "space") return std::isspace(i);
    if (name == "upper") return std::isupper(i);
    if (name == "xdigit") return std::isxdigit(i);
    return false;
}

struct SetMatch {
    bool matched;
    std::size_t end;   // the pattern position after the closing "]"
};

// The set that opens at pattern[open] == '['; nullopt when it has no
// closing "]", so that the "[" stands for itself. Single characters and
// ranges compare folded; a class tests the byte as it is.
std::optional<SetMatch> matchSet(std::string_view pattern, std::size_t open, char c) {
    std::size_t i = open + 1;
    bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) ++i;
    unsigned char target = folded(c);
    auto raw = static_cast<unsigned char>(c);
    bool matched = false;
    bool first = true;
    while (i < pattern.size()) {
        if (pattern[i] == ']' && !first) return SetMatch{matched != negated, i + 1};
        first = false;
        if (pattern.compare(i, 2, "[:") == 0) {
            std::size_t close = pattern.find(":]", i + 2);
            if (close != std::string_view::npos) {
                std::string_view className = pattern.substr(i + 2, close - i - 2);
                if (inClass(className, raw)) matched = true;
                i = close + 2;
                continue;
            }
        }
        unsigned char low = folded(pattern[i]);
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            unsigned char high = folded(pattern[i + 2]);
            if (low <= target && target <= high) matched = true;
            i += 3;
            continue;
        }
        if (low == target) matched = true;
        ++i;
    }
    return std::nullopt;
}

}  // namespace

// Greedy matching that goes back only to the last "*": every earlier star
// is settled once a later one is reached, so the cost stays proportional
// to the product of the lengths at worst.
bool matchesWildcard(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            char wanted = pattern[p];
            if (wanted == '*') {
                starPattern = ++p;
                starName = n;
                continue;
            }
            if (wanted == '?') {
                ++p;
                ++n;
                continue;
            }
            if (wanted == '[') {
                if (auto set = matchSet(pattern, p, name[n])) {
                    if (set->matched) {
                        p = set->end;
                        ++n;
                        continue;
                    }
                } else if (folded(name[n]) == '[') {
                    ++p;
                    ++n;
                    continue;
                }
            } else if (folded(wanted) == folded(name[n])) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starPattern == std::string_view::npos) return false;
        p = starPattern;
        n = ++starName;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace korven
