#pragma once
// SYSOUTTRAP: the standard output of a command line cut into lines, of
// which the first SYSOUTTRAP are kept for SYSOUTLINE1 to SYSOUTLINEn.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace korven {

struct Interpreter;

class LineTrap final : public OutputSink {
public:
    explicit LineTrap(std::size_t limit) : limit(limit) {}
    // Lines past the limit are read and dropped, so a program that writes
    // much costs no memory for what is not kept.
    void receive(std::string_view bytes) override;
    // The lines kept; a last line without a line feed counts too.
    std::vector<std::string> takeLines();

private:
    enum class LineEnd { LineFeed, EndOfOutput };
    void endLine(LineEnd end);

    std::size_t limit;
    std::vector<std::string> lines;
    std::string partial;
    bool inLine = false;
};

// While it lives, the standard output of the programs the platform starts
// goes into the trap; afterwards the platform's output is its own again.
class TrappingScope {
public:
    TrappingScope(Platform& platform, LineTrap& trap) : platform(platform) { platform.captureOutput(&trap); }
    ~TrappingScope() { platform.captureOutput(nullptr); }
    TrappingScope(const TrappingScope&) = delete;
    TrappingScope& operator=(const TrappingScope&) = delete;

private:
    Platform& platform;
};

}  // namespace korven
