#pragma once
// Every operating-system service the interpreter uses: console, environment,
// file system, program execution and clock. Nothing outside this folder
// includes a POSIX header; the interpreter sees only this interface, so the
// unit tests can run it on the in-memory double of fake_platform.h.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct LocalTime {
    int year = 1980;   // four digits
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
};

// One regular file found by a search pattern.
struct FileEntry {
    std::string name;     // the last component, as the file system has it
    std::string path;     // the path to open it by
    std::uint64_t size = 0;
    LocalTime modified;   // local time of the last write
};

// Lines of data files and of the console are read whole up to this many
// bytes. A longer one (a device that never sends a line feed, a file
// without one) is met as exhausted memory: readLine throws std::bad_alloc
// and drops what it had read of the line.
constexpr std::size_t maxLineLength = std::size_t{1} << 26;

// A text file opened for reading by GETFILE.
class InputFile {
public:
    virtual ~InputFile() = default;
    // Reads the next whole line without its line feed (a carriage return
    // before the line feed is dropped). False at end of file or on error.
    virtual bool readLine(std::string& line) = 0;
    virtual bool close() = 0;
};

// A text file opened for writing by PUTFILE.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool write(std::string_view text) = 0;
    virtual bool close() = 0;
};

// Receives the standard output of started programs while it is trapped.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // The bytes in the order the program wrote them, in pieces of any size.
    virtual void receive(std::string_view bytes) = 0;
};

// What the host-style system variables tell about the machine and the
// session. Each text is empty when the system cannot tell it.
struct SessionFacts {
    std::string userName;      // the login name
    std::string hostName;      // the network node name
    std::string systemName;    // the operating system's name and release
    bool interactive = false;  // standard input is a terminal
};

enum class StartFailure {
    None,          // the program ran; status holds its exit status
    NotFound,      // no such program: the line goes to the command interpreter
    NoResources,   // memory, argument list, format: LASTCC 16
    Other,         // permission and the rest: LASTCC 20
};

// How the system writes names and finds programs. The name resolution
// shared by every platform (path_search.cpp) and the command services
// follow it, so that no code above the platform decides these.
struct SystemConventions {
    // Written between directories. "\" and "/" both separate directories
    // in the names a script gives, on every platform.
    char directorySeparator = '/';
    char searchListSeparator = ':';   // between the entries of PATH
    // An entry of PATH may be written in double quotes (Windows: one that
    // holds the separator must be).
    bool quotedSearchEntries = false;
    // Program lookup tries the current directory before the PATH entries.
    bool programsInCurrentDirectory = false;
    // Tried in order, appended to a program name, after the name as written.
    std::vector<std::string> programExtensions;
    // Programs read their own command line (Windows): the text after the
    // program's name reaches them as written, with no splitting and no
    // wildcard expansion. Elsewhere it is split into argument words.
    bool programsReadTheirCommandLine = false;
    // The command interpreter when COMSPEC is unset or empty, and the one
    // TERMIN starts then.
    std::string commandInterpreter = "/bin/sh";
    std::string interactiveInterpreter = "/bin/sh";
};

struct ProgramResult {
    StartFailure failure = StartFailure::None;
    int status = 0;   // exit code, or 128 + signal number
};

class Platform {
public:
    virtual ~Platform() = default;

    // ---- Console -------------------------------------------------------
    virtual void writeOut(std::string_view text) = 0;
    virtual void flushOut() = 0;
    // Standard error, for what korven says about its own command line;
    // a platform without one writes it with the rest.
    virtual void writeError(std::string_view text) { writeOut(text); }
    // Why standard output could not take what was written to it (a full
    // device, a closed descriptor); nullopt while everything reached it. A
    // broken pipe is no failure: the reader has gone, as a reader may.
    virtual std::optional<std::string> outputFailure() = 0;
    // Reads one line of standard input without its line feed. False when
    // the input is at its end before any character of the line. Standard
    // output is flushed first. At a terminal the line can be edited; the
    // unfinished last line of output is its prompt. A read that a pending
    // signal (see Signals) interrupts is given up: the empty line.
    virtual bool readLine(std::string& line) = 0;
    // A line typed at the command prompt: as readLine, and at a terminal it
    // also goes into the history kept across sessions.
    virtual bool readCommandLine(std::string& line) { return readLine(line); }

    // ---- Environment ---------------------------------------------------
    virtual std::optional<std::string> getEnv(const std::string& name) = 0;
    // Sets the variable in the program's own environment (inherited by
    // programs started later); nullopt removes it.
    virtual void setEnv(const std::string& name, const std::optional<std::string>& value) = 0;

    // ---- File system ---------------------------------------------------
    // An entry of any type exists at the path.
    virtual bool exists(const std::string& path) = 0;
    virtual bool isRegularFile(const std::string& path) = 0;
    // A regular file the program may start.
    virtual bool isExecutableFile(const std::string& path) = 0;
    // Every name of the directory ("" is the current one) but "." and "..",
    // in no particular order; empty when it cannot be read.
    virtual std::vector<std::string> listDirectory(const std::string& directory) = 0;
    virtual std::optional<std::string> readWholeFile(const std::string& path) = 0;
    // The bytes of the regular file at path, or nullopt when there is none
    // or it cannot be read. Nothing but a regular file is opened: opening a
    // FIFO would wait for a writer, or release one.
    virtual std::optional<std::string> readRegularFile(const std::string& path) {
        return isRegularFile(path) ? readWholeFile(path) : std::nullopt;
    }
    // Why the file cannot be read, in words for the user ("No such file or
    // directory", "Is a directory", "Permission denied").
    virtual std::string openFailureReason(const std::string& path);
    virtual std::unique_ptr<InputFile> openInput(const std::string& path) = 0;
    enum class WriteMode { Truncate, Append };
    virtual std::unique_ptr<OutputFile> openOutput(const std::string& path, WriteMode mode) = 0;
    // A new file beside the existing file at path that takes its place when
    // closed: close() renames it over the original (keeping the original's
    // permissions) and reports whether that worked. Destroyed unclosed, or
    // after a failed write, it is removed and the original stays whole.
    // nullptr when it cannot be created.
    virtual std::unique_ptr<OutputFile> openReplacement(const std::string& path) = 0;
    // The regular files (names not starting with ".") of the pattern's
    // directory whose names match its last component (fnmatch, ignoring
    // case), sorted by byte order of their names.
    virtual std::vector<FileEntry> findFiles(std::string_view pattern) = 0;
    virtual std::string currentDirectory() = 0;
    virtual bool changeDirectory(const std::string& path) = 0;

    // ---- Programs ------------------------------------------------------
    virtual SystemConventions conventions() = 0;
    // What conventions() gives as directorySeparator, without the rest.
    virtual char directorySeparator() { return conventions().directorySeparator; }
    // Starts the program with argv = args (args[0] is the program's name)
    // and waits for it. Where programs read their own command line, the
    // words after the name are pieces of it, joined with blanks as they
    // are: the command tail as written is one such word. A request to end korven stops the wait (the program
    // is sent the same request); the attention key does not.
    virtual ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args) = 0;
    // Runs "interpreter -c text" and waits; -1 when it cannot be started.
    virtual int runShell(const std::string& interpreter, const std::string& text) = 0;
    // Runs the interpreter with no arguments (interactive); -1 when it
    // cannot be started. The interpreter handles the attention key itself:
    // none typed while it runs is left pending.
    virtual int runInteractive(const std::string& interpreter) = 0;
    // While a sink is set, the standard output of every program that
    // runProgram or runShell starts goes to it instead of to ours, read to
    // its end before the program is waited for; standard input and standard
    // error stay ours. nullptr ends the trapping.
    virtual void captureOutput(OutputSink* sink) = 0;
    // glob(3) of one word; empty when nothing matches.
    virtual std::vector<std::string> expandWildcard(const std::string& word) = 0;

    // ---- Clock ---------------------------------------------------------
    virtual LocalTime now() = 0;
    // Processor time the program has used so far, in hundredths of a second.
    virtual std::int64_t processorTime() = 0;

    // ---- Session -------------------------------------------------------
    virtual SessionFacts sessionFacts() = 0;

    // ---- Names, the same on every platform (path_search.cpp) -------------
    // The name with each "\" and "/" written as the directory separator.
    std::string nativeName(std::string_view name);
    // Tries the name (as nativeName writes it) exactly, then matches each
    // component without regard to ASCII case. Gives the path of an existing
    // entry of any type, or nullopt.
    std::optional<std::string> resolvePath(std::string_view name);
    // Looks a program name up: a name with a directory part as that path
    // only, else the current directory when the conventions say so, then
    // each PATH entry in order; case-insensitive names, each tried as
    // written and then with each of the program extensions. Regular
    // executable files.
    std::optional<std::string> findProgram(std::string_view name);
    // Tries "DIRECTORY/name" for each entry of the search list in order, an
    // empty entry standing for the current directory; gives the first
    // answer of accept that is not nullopt.
    std::optional<std::string> searchDirectories(
        std::string_view searchList, std::string_view name,
        const std::function<std::optional<std::string>(const std::string& candidate)>& accept);

    // ---- Signals -------------------------------------------------------
    // From this call on the attention key (Ctrl-C) and the requests to end
    // the program are caught. Each only marks itself pending: nothing is
    // done at the moment it arrives. The interpreter asks for them between
    // statements and after each line read at the command prompt; a console
    // read they interrupt gives up (see readLine). A started program gets
    // the attention key itself, and korven waits for it as always. A
    // platform without such signals never has one pending.
    virtual void catchSignals() {}
    // Whether an attention or a request to end is pending; cheap enough to
    // ask before every statement. It takes nothing.
    virtual bool signalPending() { return false; }
    // Where the platform keeps the records of signals that signalPending()
    // reads, when they are words in memory: the statement cycle then reads
    // them itself (either is nonzero while its signal is pending) instead of
    // calling signalPending() before every statement. Both or neither.
    struct SignalRecords {
        const std::atomic<int>* attention = nullptr;
        const std::atomic<int>* termination = nullptr;
    };
    virtual SignalRecords signalRecords() { return {}; }
    // True when the attention key was pressed since the last call; the call
    // takes the attention (presses before one call count as one).
    virtual bool takeAttention() { return false; }
    // The exit status a request to end the program asks for (128 + the
    // signal number on POSIX), or 0 while none has arrived. It stays pending.
    virtual int terminationStatus() { return 0; }
};

// File names compare without regard to ASCII case (the platform's own
// fold: it sits below the interpreter's text layer).
bool sameFileNameIgnoringCase(std::string_view a, std::string_view b);

// Runs the work on a thread with a stack large enough for deep procedure
// nesting (each SYSCALL runs its procedure in a statement cycle of its
// own), and waits for it. Loading needs none: it nests on the heap.
void runWithLargeStack(const std::function<void()>& work);

}  // namespace korven
