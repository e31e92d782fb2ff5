#pragma once
// The Win32 platform: wide-character calls at the edges, UTF-8 inside.
// Console, environment and clock live in windows_platform.cpp, files in
// windows_files.cpp, started programs in windows_programs.cpp.

#include <string>
#include <unordered_set>

#include "platform/line_buffer.h"
#include "platform/platform.h"

namespace korven {

class WindowsOutputFile;

class WindowsPlatform final : public Platform {
public:
    WindowsPlatform();
    ~WindowsPlatform() override;
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    void writeOut(std::string_view text) override;
    void flushOut() override;
    void writeError(std::string_view text) override;
    std::optional<std::string> outputFailure() override { return failedOutput; }
    bool readLine(std::string& line) override;

    std::optional<std::string> getEnv(const std::string& name) override;
    void setEnv(const std::string& name, const std::optional<std::string>& value) override;

    bool exists(const std::string& path) override;
    bool isRegularFile(const std::string& path) override;
    bool isExecutableFile(const std::string& path) override;
    std::vector<std::string> listDirectory(const std::string& directory) override;
    std::optional<std::string> readWholeFile(const std::string& path) override;
    std::unique_ptr<InputFile> openInput(const std::string& path) override;
    std::unique_ptr<OutputFile> openOutput(const std::string& path, WriteMode mode) override;
    std::unique_ptr<OutputFile> openReplacement(const std::string& path) override;
    std::vector<FileEntry> findFiles(std::string_view pattern) override;
    std::string currentDirectory() override;
    bool changeDirectory(const std::string& path) override;

    SystemConventions conventions() override;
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
    bool takeAttention() override;
    int terminationStatus() override;

    // Output files register themselves so that their buffers reach the disk
    // before a started program could read them.
    void registerOutput(WindowsOutputFile* file) { openOutputs.insert(file); }
    void unregisterOutput(WindowsOutputFile* file) { openOutputs.erase(file); }

private:
    enum class InputKind { Unknown, Console, Seekable, Stream };

    bool readLineConsole(std::string& line);
    bool readLineSeekable(std::string& line);
    bool readLineStream(std::string& line);
    // Gives back to standard input what was read beyond the last line
    // handed out, so that a started program reads on from there.
    void releaseInput();
    // Everything a child process may observe is made current first.
    void prepareForChild();
    void writeToOutput(std::string_view bytes);
    // Writes the complete UTF-8 part of text to a console handle as UTF-16
    // and gives its length.
    static std::size_t writeConsole(void* console, std::string_view text);
    // Runs a command line and waits; nullopt when it cannot be started,
    // with the system's error code in startError. The sink, when given,
    // receives the program's standard output.
    std::optional<int> startAndWait(const std::wstring& application, std::wstring commandLine, OutputSink* sink,
                                    unsigned long& startError);
    // The extensions of PATHEXT, or those of the system when it is unset.
    std::vector<std::string> programExtensions();

    void* output = nullptr;   // the handles are HANDLEs
    void* input = nullptr;
    void* error = nullptr;
    bool outputIsConsole = false;
    bool errorIsConsole = false;
    unsigned savedOutputCodePage = 0;   // 0 when there is no console
    unsigned savedInputCodePage = 0;
    std::string outputBuffer;
    std::optional<std::string> failedOutput;
    bool readerGone = false;
    InputKind inputKind = InputKind::Unknown;
    LineBuffer inputLines;   // seekable input read ahead
    std::unordered_set<WindowsOutputFile*> openOutputs;
    OutputSink* outputSink = nullptr;
};

}  // namespace korven
