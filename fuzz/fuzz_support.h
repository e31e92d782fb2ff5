#pragma once
// What the fuzz targets share: the input cut into parts, and the checks that
// turn a broken invariant into a crash the fuzzer reports.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace korven::fuzzing {

// Reads a fuzz input front to back: a byte of switches, then texts that
// end at a line feed, then the rest.
class InputParts {
public:
    InputParts(const std::uint8_t* data, std::size_t size)
        : rest(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t takeByte() {
        if (rest.empty()) return 0;
        auto byte = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        return byte;
    }
    std::string_view takeLine() {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return line;
    }
    std::string_view remainder() const { return rest; }

private:
    std::string_view rest;
};

// Holds each input to a small memory budget while it lives (memory_budget.cpp):
// past it operator new throws std::bad_alloc, as on a machine out of memory.
class MemoryBudget {
public:
    MemoryBudget();
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;
};

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

}  // namespace korven::fuzzing
