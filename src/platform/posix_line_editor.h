#pragma once
// Line editing at a terminal: arrow keys, Ctrl-R search and a history kept
// across sessions, from the editline library when the build found it. Only
// the POSIX platform uses it, and only when standard input and standard
// output are both terminals.

#include <locale.h>

#include <optional>
#include <string>

namespace korven {

class LineEditor {
public:
    enum class Outcome { Line, End, Interrupted };
    enum class History { Keep, Skip };

    // False when korven was built without the library.
    static bool available();

    // historyFile: where the history is read from at the first line and
    // written after each kept line; nullopt keeps it for this session only.
    explicit LineEditor(std::optional<std::string> historyFile);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Shows the prompt and reads one edited line without its line feed.
    // End: the input ended (Ctrl-D on an empty line). Interrupted: a signal
    // of posix_signals arrived; what was typed is dropped.
    Outcome read(const std::string& prompt, std::string& line, History history);

private:
    void start();
    void keep(const std::string& line);

    std::optional<std::string> historyFile;
    locale_t locale = static_cast<locale_t>(0);
    std::string lastKept;
    bool started = false;
};

}  // namespace korven
