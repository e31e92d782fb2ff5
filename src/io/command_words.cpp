/*
 * Turns argument text into the words a program is started with. splitArguments skips blanks and
 * lets takeWord consume one word from a shared position, then expands it through the platform or
 * keeps it. Quoted and plain pieces that touch form one word.
 */
#include "io/command_words.h"

#include "platform/platform.h"
#include "text/char_classes.h"

namespace korven {

namespace {

// A quote anywhere in the word sets quoted, which switches wildcard expansion off for all of it.
struct Word {
    std::string text;
    bool quoted = false;
};

// One word from position on; position ends after it.
Word takeWord(std::string_view text, std::size_t& position) {
    Word word;
    while (position < text.size() && !isBlank(text[position])) {
        char c = text[position];
        if (c != '\'' && c != '"') {
            word.text.push_back(c);
            ++position;
            continue;
        }
        // A quote left open runs to the end of the text.
        word.quoted = true;
        std::size_t close = text.find(c, position + 1);
        if (close == std::string_view::npos) close = text.size();
        // In a'b c'd the quotes are at 1 and 5, so "b c" is appended and position moves to 6,
        // where d joins the same word.
        word.text.append(text.substr(position + 1, close - position - 1));
        position = close < text.size() ? close + 1 : close;
    }
    return word;
}

}  // namespace

std::vector<std::string> splitArguments(Platform& platform, std::string_view text) {
    std::vector<std::string> words;
    std::size_t position = 0;
    for (;;) {
        while (position < text.size() && isBlank(text[position])) ++position;
        // Tested after the blanks, so trailing blanks add no word, while '' still adds an empty
        // one.
        if (position >= text.size()) return words;
        Word word = takeWord(text, position);
        if (!word.quoted && word.text.find_first_of("*?[") != std::string::npos) {
            std::vector<std::string> matches = platform.expandWildcard(word.text);
            if (!matches.empty()) {
                for (std::string& match : matches) words.push_back(std::move(match));
                continue;
            }
        }
        words.push_back(std::move(word.text));
    }
}

}  // namespace korven
