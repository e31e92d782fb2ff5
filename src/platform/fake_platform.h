#pragma once
// The in-memory platform of the unit tests: a console with scripted input
// and recorded output, an environment map, files in memory, a fixed clock
// and scripted program results. It records the programs it was asked to run.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korven {

class FakePlatform final : public Platform {
public:
    // Console
    std::string output;
    std::optional<std::string> failedOutput;   // set: standard output failed
    std::deque<std::string> inputLines;   // each is one line without "\n"
    // Environment
    std::map<std::string, std::string> environment;
    // Files by absolute path ("/" separated); directories are implied by
    // the paths of files and programs.
    std::map<std::string, std::string> files;
    std::map<std::string, LocalTime> modified;
    std::string workingDirectory = "/cwd";
    // Executable files: exit status by absolute path.
    std::map<std::string, int> programs;
    // Executable files that fail to start, by absolute path.
    std::map<std::string, StartFailure> startFailures;
    // What programs write to standard output, by absolute path, and what
    // every command interpreter line writes; trapped while a sink is set.
    std::map<std::string, std::string> programOutput;
    std::string shellOutput;
    OutputSink* outputSink = nullptr;
    // Files whose replacement fails when it is closed, by path.
    std::map<std::string, bool> failingReplacements;
    int shellStatus = 0;
    std::vector<std::string> ranCommands;   // "program args..." or "shell: text"
    // The environment the last interactive interpreter was started with.
    std::map<std::string, std::string> interactiveEnvironment;
    LocalTime clock{1996, 3, 5, 14, 7, 9};
    std::int64_t processorHundredths = 1234;
    SessionFacts session{"tester", "node1", "Fakeix 2.6", false};
    // Signals. Each cue delivers its signal once, in order: when output
    // written, a line read or a command run holds its text. A program or
    // command it is delivered to gets it as well and still ends with its
    // scripted status, as a program that handles Ctrl-C does.
    struct SignalCue {
        std::string text;
        int termination = 0;   // 0: the attention key; else the exit status asked for
    };
    std::deque<SignalCue> signalCues;
    bool signalsCaught = false;
    bool attentionPending = false;
    int pendingTermination = 0;
    // Those of POSIX, with SHELL from environment, unless a test gives others.
    std::optional<SystemConventions> givenConventions;

    void writeOut(std::string_view text) override {
        output.append(text);
        deliverCues(text);
    }
    void flushOut() override {}
    std::string errorOutput;
    void writeError(std::string_view text) override { errorOutput.append(text); }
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
    std::string currentDirectory() override { return workingDirectory; }
    bool changeDirectory(const std::string& path) override;

    SystemConventions conventions() override;
    ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args) override;
    int runShell(const std::string& interpreter, const std::string& text) override;
    int runInteractive(const std::string& interpreter) override;
    void captureOutput(OutputSink* sink) override { outputSink = sink; }
    std::vector<std::string> expandWildcard(const std::string& word) override;

    LocalTime now() override { return clock; }
    std::int64_t processorTime() override { return processorHundredths; }
    SessionFacts sessionFacts() override { return session; }

    void catchSignals() override { signalsCaught = true; }
    bool signalPending() override { return attentionPending || pendingTermination != 0; }
    bool takeAttention() override;
    int terminationStatus() override { return pendingTermination; }
    void deliverCues(std::string_view text);

    // Full path of a name relative to workingDirectory, without "." and
    // ".." components.
    std::string absolute(std::string_view name) const;

private:
    bool isProgram(const std::string& absolutePath) const;
    bool isDirectory(const std::string& absolutePath) const;
    // A started program's standard output: to the sink while trapped.
    void programWrites(std::string_view text);
};

}  // namespace korven
