#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "platform/line_buffer.h"
#include "platform/posix_line_editor.h"
#include "platform/platform.h"

namespace korven {

class PosixOutputFile;

class PosixPlatform final : public Platform {
public:
    PosixPlatform();
    ~PosixPlatform() override;
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    void writeOut(std::string_view text) override;
    void flushOut() override;
    void writeError(std::string_view text) override;
    std::optional<std::string> outputFailure() override { return failedOutput; }
    bool readLine(std::string& line) override;
    bool readCommandLine(std::string& line) override;

    std::optional<std::string> getEnv(const std::string& name) override;
    void setEnv(const std::string& name, const std::optional<std::string>& value) override;

    bool exists(const std::string& path) override;
    bool isRegularFile(const std::string& path) override;
    bool isExecutableFile(const std::string& path) override;
    std::vector<std::string> listDirectory(const std::string& directory) override;
    std::optional<std::string> readWholeFile(const std::string& path) override;
    std::optional<std::string> readRegularFile(const std::string& path) override;
    std::string openFailureReason(const std::string& path) override;
    std::unique_ptr<InputFile> openInput(const std::string& path) override;
    std::unique_ptr<OutputFile> openOutput(const std::string& path, WriteMode mode) override;
    std::unique_ptr<OutputFile> openReplacement(const std::string& path) override;
    std::vector<FileEntry> findFiles(std::string_view pattern) override;
    std::string currentDirectory() override;
    bool changeDirectory(const std::string& path) override;

    SystemConventions conventions() override;
    char directorySeparator() override { return '/'; }
    ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args) override;
    int runShell(const std::string& interpreter, const std::string& text) override;
    int runInteractive(const std::string& interpreter) override;
    void captureOutput(OutputSink* sink) override { outputSink = sink; }
    std::vector<std::string> expandWildcard(const std::string& word) override;

    LocalTime now() override;
    std::int64_t processorTime() override;
    SessionFacts sessionFacts() override;

    void catchSignals() override;
    bool signalPending() override;
    SignalRecords signalRecords() override;
    bool takeAttention() override;
    int terminationStatus() override;

    // Output files register themselves so that their buffers reach the disk
    // before a started program could read them.
    void registerOutput(PosixOutputFile* file) { openOutputs.insert(file); }
    void unregisterOutput(PosixOutputFile* file) { openOutputs.erase(file); }

private:
    enum class InputKind { Unknown, Seekable, Stream };

    bool readConsoleLine(std::string& line, LineEditor::History history);
    // The editor when input and output are terminals and the library was
    // found at build time, else nullptr.
    LineEditor* lineEditor();
    // Flushes the output up to its last line feed, and gives what follows
    // it: the prompt a line read at the terminal is typed after.
    std::string takeUnfinishedLine();
    bool readLineSeekable(std::string& line);
    bool readLineStream(std::string& line);
    // Gives back to standard input what was read beyond the last line
    // handed out, so that a started program reads on from there.
    void releaseInput();
    // Everything a child process may observe is made current first.
    void prepareForChild();
    void reportStartFailure(const std::string& program, int error);
    // Writes to standard output, noting the first failure.
    void writeToOutput(std::string_view bytes);

    std::string outputBuffer;
    bool outputIsTerminal = false;
    bool inputIsTerminal = false;
    std::unique_ptr<LineEditor> editor;
    bool editorChecked = false;
    // Set once standard output failed; nothing more is written to it.
    std::optional<std::string> failedOutput;
    bool readerGone = false;   // a broken pipe: the rest is dropped quietly
    InputKind inputKind = InputKind::Unknown;
    LineBuffer inputLines;   // seekable input read ahead
    std::unordered_set<PosixOutputFile*> openOutputs;
    OutputSink* outputSink = nullptr;
};

}  // namespace korven
