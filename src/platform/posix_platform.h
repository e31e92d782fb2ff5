#pragma once

#include <string>

#include "platform/platform.h"

namespace korven {

class PosixPlatform final : public Platform {
public:
    PosixPlatform();
    ~PosixPlatform() override;

    void writeOut(std::string_view text) override;
    void flushOut() override;
    bool readLine(std::string& line) override;

    std::optional<std::string> getEnv(const std::string& name) override;
    void setEnv(const std::string& name, const std::optional<std::string>& value) override;

    std::optional<std::string> resolvePath(std::string_view name) override;
    bool isRegularFile(const std::string& path) override;
    std::optional<std::string> readWholeFile(const std::string& path) override;
    std::unique_ptr<InputFile> openInput(const std::string& path) override;
    std::unique_ptr<OutputFile> openOutput(const std::string& path, WriteMode mode) override;
    std::vector<FileEntry> findFiles(std::string_view pattern) override;
    std::string currentDirectory() override;
    bool changeDirectory(const std::string& path) override;

    std::optional<std::string> findProgram(std::string_view name) override;
    ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args) override;
    int runShell(const std::string& interpreter, const std::string& text) override;
    int runInteractive(const std::string& interpreter) override;
    std::vector<std::string> expandWildcard(const std::string& word) override;

    LocalTime now() override;

private:
    std::string outputBuffer;
};

}  // namespace korven
