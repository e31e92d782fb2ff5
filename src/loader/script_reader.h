#pragma once
// Turns the bytes of a script file into logical statements: continued lines
// joined, comments removed, carriage returns dropped.

#include <cstddef>
#include <string>
#include <string_view>

namespace korven {

class ScriptReader {
public:
    explicit ScriptReader(std::string_view bytes) : bytes(bytes) {}

    // Reads the next logical statement into statement; it may be blank (an
    // empty or comment-only line). False at the end of the file: whatever was
    // gathered is dropped and nothing more will come.
    bool readStatement(std::string& statement);

private:
    static constexpr int endOfFile = -1;

    int get();
    // Puts the byte get() gave last back, so the next get() gives it again.
    void unget() { position = lastStart; }
    int skipComment();
    int copyPlainRun(std::string& statement, int c, int& last);

    std::string_view bytes;
    std::size_t position = 0;
    std::size_t lastStart = 0;
};

// True when text ends with "&STR(" or "&NRSTR(" (any case) that calls the
// function, not after a literal "&&".
bool opensQuotingCall(std::string_view text);

}  // namespace korven
