#include "io/output_trap.h"

namespace korven {

void LineTrap::receive(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view piece = bytes.substr(0, end);
        if (lines.size() < limit) partial.append(piece);
        inLine = true;
        if (end == std::string_view::npos) return;
        endLine(LineEnd::LineFeed);
        bytes.remove_prefix(end + 1);
    }
}

void LineTrap::endLine(LineEnd end) {
    if (lines.size() < limit) {
        // A carriage return before the line feed is no part of the line,
        // as for GETFILE.
        if (end == LineEnd::LineFeed && !partial.empty() && partial.back() == '\r') partial.pop_back();
        lines.push_back(std::move(partial));
    }
    partial.clear();
    inLine = false;
}

std::vector<std::string> LineTrap::takeLines() {
    if (inLine) endLine(LineEnd::EndOfOutput);
    return std::move(lines);
}

}  // namespace korven
