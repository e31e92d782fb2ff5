#pragma once
// The text streams of GETFILE and PUTFILE on file descriptors, with their
// own buffers: lines of any length, a carriage return before the line feed
// dropped on reading, a bare line feed written.

#include <string>
#include <string_view>

#include "platform/line_buffer.h"
#include "platform/platform.h"

namespace korven {

class PosixPlatform;

// A NUL byte cannot reach the operating system inside a name or argument:
// the text would silently stand for its own first part.
inline bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

class PosixInputFile final : public InputFile {
public:
    explicit PosixInputFile(int descriptor) : descriptor(descriptor) {}
    ~PosixInputFile() override;
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    bool readLine(std::string& line) override;
    bool close() override;

private:
    int descriptor;
    LineBuffer lines;
};

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(PosixPlatform& owner, int descriptor);
    // Flushes and closes a file nobody closed, so that nothing written is
    // lost when a run ends by an error or EXIT.
    ~PosixOutputFile() override;
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    bool write(std::string_view text) override;
    bool close() override;
    bool flush();

private:
    PosixPlatform& owner;
    int descriptor;
    std::string buffer;
    bool failed = false;
};

}  // namespace korven
