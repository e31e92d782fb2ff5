/*
 * Supplies streams that stand in for ordinary files: the terminal, an input with no records, an
 * output that drops its text, and several inputs read as one. Callers get them from the factory
 * functions as plain InputFile or OutputFile, so they read, write and close them like others. The
 * terminal streams keep a reference to the platform, which must outlive them.
 */
#include "io/dataset_streams.h"

namespace korven {

namespace {

class TerminalInput final : public InputFile {
public:
    explicit TerminalInput(Platform& platform) : platform(platform) {}
    bool readLine(std::string& line) override { return platform.readLine(line); }
    // The object holds no handle of its own, so there is nothing to close or to fail.
    bool close() override { return true; }

private:
    Platform& platform;
};

class TerminalOutput final : public OutputFile {
public:
    explicit TerminalOutput(Platform& platform) : platform(platform) {}
    bool write(std::string_view text) override {
        platform.writeOut(text);
        return true;
    }
    bool close() override { return true; }

private:
    Platform& platform;
};

class EmptyInput final : public InputFile {
public:
    bool readLine(std::string&) override { return false; }
    bool close() override { return true; }
};

class DiscardingOutput final : public OutputFile {
public:
    bool write(std::string_view) override { return true; }
    bool close() override { return true; }
};

// Owns its parts and uses them without a null check, so none may be null.
class ConcatenatedInput final : public InputFile {
public:
    explicit ConcatenatedInput(std::vector<std::unique_ptr<InputFile>> parts) : parts(std::move(parts)) {}
    bool readLine(std::string& line) override {
        // current moves on only when a part has no more lines, so an empty part is skipped within
        // the same call and a finished one is not read again.
        for (; current < parts.size(); ++current) {
            if (parts[current]->readLine(line)) return true;
        }
        return false;
    }
    bool close() override {
        bool closed = true;
        // The call stands before closed, so a failed part does not stop the others from being
        // closed.
        for (auto& part : parts) closed = part->close() && closed;
        return closed;
    }

private:
    std::vector<std::unique_ptr<InputFile>> parts;
    std::size_t current = 0;
};

}  // namespace

std::unique_ptr<InputFile> terminalInput(Platform& platform) { return std::make_unique<TerminalInput>(platform); }

std::unique_ptr<OutputFile> terminalOutput(Platform& platform) { return std::make_unique<TerminalOutput>(platform); }

std::unique_ptr<InputFile> emptyInput() { return std::make_unique<EmptyInput>(); }

std::unique_ptr<OutputFile> discardingOutput() { return std::make_unique<DiscardingOutput>(); }

std::unique_ptr<InputFile> concatenatedInput(std::vector<std::unique_ptr<InputFile>> parts) {
    return std::make_unique<ConcatenatedInput>(std::move(parts));
}

}  // namespace korven
