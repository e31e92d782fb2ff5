/*
 * Settles operand text before a statement acts on it. The text tests and the trimming only look at
 * views, while case folding, echo and path lookup go through the interpreter's options, output and
 * platform. The view from operandAfterAmpersand points into the caller's text, which must outlive
 * it.
 */
#include "io/operands.h"

#include <algorithm>

#include "expr/substitution.h"
#include "interpreter.h"
#include "text/char_classes.h"
#include "text/marked_text.h"

namespace korven {

namespace {

bool needsSubstitution(std::string_view text) {
    for (char c : text) {
        if (c == '&' || c == blockStart || c == blockEnd || c == literalAmpersand) return true;
    }
    return false;
}

}  // namespace

// Under Evaluate::No "1+2" needs no pass, while "&A" needs one either way.
bool operandNeedsPass(std::string_view text, Evaluate evaluate) {
    return needsSubstitution(text) || (evaluate == Evaluate::Yes && looksLikeExpression(text));
}

std::string applyCaseRule(const Interpreter& in, std::string text) {
    if (in.options.asis) return text;
    for (char& c : text) c = toUpperAscii(c);
    return text;
}

void echoIfConlist(Interpreter& in, std::string_view keyword, std::string_view text) {
    if (!in.options.conlist) return;
    std::string line;
    line.reserve(keyword.size() + text.size() + 2);
    line.append(keyword).append(" ").append(text).append("\n");
    in.write(line);
}

std::string_view operandAfterAmpersand(std::string_view operand) {
    std::size_t start = 0;
    while (start < operand.size() && isBlank(operand[start])) ++start;
    if (start < operand.size() && operand[start] == '&') ++start;
    return operand.substr(start);
}

std::optional<std::string> existingDataset(Interpreter& in, std::string_view datasetName) {
    return in.platform.resolvePath(datasetName);
}

std::string datasetForOutput(Interpreter& in, std::string_view datasetName) {
    if (auto existing = in.platform.resolvePath(datasetName)) return *existing;
    std::string path(datasetName);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::size_t slash = path.rfind('/');
    // Without a directory part to match, the name goes back with only its backslashes turned.
    if (slash == std::string::npos || slash == 0) return path;
    auto directory = in.platform.resolvePath(path.substr(0, slash));
    if (!directory) return path;
    // The tail keeps its slash: Data\new.txt is cut at 4, and if Data resolves to data the result
    // is data/new.txt.
    return *directory + path.substr(slash);
}

}  // namespace korven
