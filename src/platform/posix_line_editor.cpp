#include "platform/posix_line_editor.h"

#include "platform/posix_signals.h"

#ifdef KORVEN_HAVE_LIBEDIT

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <editline/readline.h>

namespace korven {

namespace {

constexpr int historySize = 1000;

// One typed character for the library, decoded from the terminal's bytes in
// the thread's locale. -1 ends the line: the end of the input, an error, or
// a signal the interpreter has to act on. The library's own reader would
// retry after a signal, and would leave the line only at the next key.
int readTypedCharacter(std::FILE*) {
    std::mbstate_t state{};
    for (;;) {
        if (!posix_signals::waitForInput(0)) return -1;
        char byte;
        ssize_t n = ::read(0, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        wchar_t wide = 0;
        std::size_t used = std::mbrtowc(&wide, &byte, 1, &state);
        if (used == static_cast<std::size_t>(-2)) continue;
        if (used == static_cast<std::size_t>(-1)) {
            // Not a character of the terminal's encoding: dropped.
            state = std::mbstate_t{};
            continue;
        }
        return static_cast<int>(wide);
    }
}

// The user's character type, or UTF-8 where that is plain ASCII (the C
// locale): the library shows and edits only the characters of its locale,
// and terminals of today send UTF-8.
locale_t editingLocale() {
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user != static_cast<locale_t>(0)) {
        if (std::strcmp(nl_langinfo_l(CODESET, user), "ANSI_X3.4-1968") != 0) return user;
        ::freelocale(user);
    }
    return ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

// The program itself keeps the C locale; only the thread that edits a
// line uses the editing locale, and only while it edits.
class LocaleScope {
public:
    explicit LocaleScope(locale_t locale)
        : previous(locale != static_cast<locale_t>(0) ? ::uselocale(locale) : static_cast<locale_t>(0)) {}
    ~LocaleScope() {
        if (previous != static_cast<locale_t>(0)) ::uselocale(previous);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t previous;
};

}  // namespace

bool LineEditor::available() { return true; }

LineEditor::LineEditor(std::optional<std::string> historyFile) : historyFile(std::move(historyFile)) {}

LineEditor::~LineEditor() {
    if (locale != static_cast<locale_t>(0)) ::freelocale(locale);
}

void LineEditor::start() {
    started = true;
    // Signals stay with korven's own handlers: the library's would send
    // the signal on to the whole process group.
    rl_catch_signals = 0;
    rl_getc_function = readTypedCharacter;
    rl_instream = stdin;
    rl_outstream = stdout;
    stifle_history(historySize);
    if (historyFile) read_history(historyFile->c_str());
}

LineEditor::Outcome LineEditor::read(const std::string& prompt, std::string& line, History history) {
    if (!started) locale = editingLocale();
    LocaleScope scope(locale);
    if (!started) start();
    char* typed = readline(prompt.c_str());
    if (typed == nullptr) return posix_signals::interrupted() ? Outcome::Interrupted : Outcome::End;
    line.assign(typed);
    std::free(typed);
    if (history == History::Keep) keep(line);
    return Outcome::Line;
}

// Blank lines and a line repeated at once are not worth a place. The file
// is written after every line, so that a session ended by a signal or a
// closed terminal loses nothing of it.
void LineEditor::keep(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos || line == lastKept) return;
    add_history(line.c_str());
    lastKept = line;
    if (historyFile) write_history(historyFile->c_str());
}

}  // namespace korven

#else  // built without the editline library

namespace korven {

bool LineEditor::available() { return false; }
LineEditor::LineEditor(std::optional<std::string> historyFile) : historyFile(std::move(historyFile)) {}
LineEditor::~LineEditor() = default;
void LineEditor::start() {}
void LineEditor::keep(const std::string&) {}
LineEditor::Outcome LineEditor::read(const std::string&, std::string&, History) { return Outcome::End; }

}  // namespace korven

#endif
