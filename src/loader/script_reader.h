#pragma once
// Turns the bytes of a script file into logical statements: continued lines
// joined, comments removed, carriage returns dropped.

#include <cstddef>
#include <string>
#include <string_view>

namespace korven {

class ScriptReader {
public:
    // Reads the bytes of text from start on. Each statement is written over
    // the bytes it was read from, which it never outgrows, so that the
    // statements need no buffer of their own: the views readStatement gives
    // stay valid, and are left alone by the statements read after them,
    // while text lives.
    ScriptReader(std::string& text, std::size_t start = 0)
        : bytes(text.data()), size(text.size()), position(start), lastStart(start), written(start) {}

    // Reads the next logical statement; it may be blank (an empty or
    // comment-only line). False at the end of the file: whatever was
    // gathered is dropped and nothing more will come.
    bool readStatement(std::string_view& statement);

private:
    static constexpr int endOfFile = -1;

    int get();
    // Puts the byte get() gave last back, so the next get() gives it again.
    void unget() { position = lastStart; }
    int skipComment();
    int copyPlainRun(int c, int& last);

    void put(char c) { bytes[written++] = c; }
    std::string_view gathered() const { return {bytes + statementStart, written - statementStart}; }

    char* bytes;
    std::size_t size;
    std::size_t position;
    std::size_t lastStart;
    // The statement being read is written at [statementStart, written);
    // written never passes position.
    std::size_t written;
    std::size_t statementStart = 0;
};

// True when text ends with "&STR(" or "&NRSTR(" (any case) that calls the
// function, not after a literal "&&".
bool opensQuotingCall(std::string_view text);

}  // namespace korven
