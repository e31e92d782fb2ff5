#pragma once
// The text streams of GETFILE and PUTFILE as Windows keeps text: a newline
// is written as carriage return and line feed; on reading, carriage
// returns are dropped and a Ctrl-Z ends the file. Lines have any length.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/line_buffer.h"
#include "platform/platform.h"

namespace korven {

class WindowsPlatform;

class WindowsInputFile final : public InputFile {
public:
    explicit WindowsInputFile(std::FILE* stream) : stream(stream) {}
    ~WindowsInputFile() override;
    WindowsInputFile(const WindowsInputFile&) = delete;
    WindowsInputFile& operator=(const WindowsInputFile&) = delete;

    bool readLine(std::string& line) override;
    bool close() override;

private:
    std::FILE* stream;
    LineBuffer lines;   // text already read, carriage returns dropped
};

class WindowsOutputFile final : public OutputFile {
public:
    WindowsOutputFile(WindowsPlatform& owner, std::FILE* stream);
    // Flushes and closes a file nobody closed, so that nothing written is
    // lost when a run ends by an error or EXIT.
    ~WindowsOutputFile() override;
    WindowsOutputFile(const WindowsOutputFile&) = delete;
    WindowsOutputFile& operator=(const WindowsOutputFile&) = delete;

    bool write(std::string_view text) override;
    bool close() override;
    bool flush();

private:
    WindowsPlatform& owner;
    std::FILE* stream;
    std::string buffer;   // bytes as they go to the file
    bool failed = false;
};

}  // namespace korven
