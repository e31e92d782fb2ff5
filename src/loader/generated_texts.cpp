#include "loader/generated_texts.h"

namespace korven {

namespace {

constexpr std::string_view setupWord = "DO ";
constexpr std::string_view whenWord = "WHEN ";

// The NUL-terminated piece of text starting at offset.
std::string_view pieceAt(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return {};
    std::string_view rest = text.substr(offset);
    return rest.substr(0, rest.find('\0'));
}

}  // namespace

std::string makeLoopSetupText(std::string_view from, std::string_view to, std::string_view by,
                              bool hasBy, std::size_t& toOffset, std::size_t& byOffset) {
    std::string text(setupWord);
    text += from;
    text += '\0';
    toOffset = text.size();
    text += to;
    text += '\0';
    byOffset = 0;
    if (hasBy) {
        byOffset = text.size();
        text += by;
        text += '\0';
    }
    return text;
}

LoopValueTexts loopValueTexts(const Statement& setup) {
    LoopValueTexts texts;
    std::string_view text = setup.text;
    texts.from = pieceAt(text, setupWord.size());
    texts.to = pieceAt(text, setup.toOffset);
    texts.hasBy = setup.byOffset != 0;
    if (texts.hasBy) texts.by = pieceAt(text, setup.byOffset);
    return texts;
}

std::string makeWhenTestText(std::string_view test, std::string_view subject) {
    std::string text(whenWord);
    text += test;
    text += '\0';
    text += subject;
    return text;
}

WhenTestTexts whenTestTexts(const Statement& record) { return whenTestTexts(std::string_view(record.text)); }

WhenTestTexts whenTestTexts(std::string_view text) {
    WhenTestTexts texts;
    texts.test = pieceAt(text, whenWord.size());
    std::size_t end = whenWord.size() + texts.test.size();
    if (end < text.size()) texts.subject = text.substr(end + 1);
    return texts;
}

}  // namespace korven
