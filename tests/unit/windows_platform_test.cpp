// The Win32 platform on a real temporary directory (run under wine in the
// cross build): text streams, the file search, the environment, program
// lookup and started programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows_platform.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own, with the process id and tick count in its name to keep
// runs apart. The tests change state that belongs to the whole process, so SetUp saves the current
// directory and three variables and TearDown puts them back. A test that sets another variable has
// to remove it itself.
class WindowsPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("korven-platform-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                            std::to_string(::GetTickCount64()));
        fs::create_directories(root);
        savedDirectory = fs::current_path();
        // A variable that is not set is saved as nullopt, and handing that back to setEnv removes
        // it again.
        for (const char* name : {"PATH", "PATHEXT", "COMSPEC"}) saved.emplace_back(name, platform.getEnv(name));
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) platform.setEnv(name, value);
        // This has to come before remove_all: Windows does not remove a directory that is some
        // process's current one.
        fs::current_path(savedDirectory);
        // With the error code, remove_all reports failure here instead of throwing, so a file
        // still held open does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string at(const std::string& relative) const { return (root / relative).string(); }

    void makeFile(const std::string& relative, const std::string& content = "") {
        fs::create_directories(fs::path(at(relative)).parent_path());
        // Binary mode keeps the bytes as given; text mode would turn each "\n" into "\r\n".
        std::ofstream(at(relative), std::ios::binary) << content;
    }

    std::string contentOf(const std::string& relative) const {
        std::ifstream file(at(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::vector<std::string> linesOf(const std::string& relative) {
        std::vector<std::string> lines;
        auto file = platform.openInput(at(relative));
        // ASSERT_NE can't be used in a function that returns a value, hence the separate check and
        // return below.
        EXPECT_NE(file, nullptr);
        if (!file) return lines;
        std::string line;
        while (file->readLine(line)) lines.push_back(line);
        return lines;
    }

    WindowsPlatform platform;
    fs::path root;
    fs::path savedDirectory;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(WindowsPlatformTest, WritesNewlinesAsCarriageReturnAndLineFeed) {
    auto file = platform.openOutput(at("out.txt"), Platform::WriteMode::Truncate);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->write("one\ntwo\n"));
    EXPECT_TRUE(file->close());
    auto more = platform.openOutput(at("out.txt"), Platform::WriteMode::Append);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->write("three\n"));
    more.reset();   // an unclosed file is flushed and closed all the same
    EXPECT_EQ(contentOf("out.txt"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(WindowsPlatformTest, ReadsTextDroppingCarriageReturnsUpToCtrlZ) {
    struct Row {
        std::string content;
        std::vector<std::string> lines;
    };
    std::string longLine(70000, 'x');
    // A carriage return is dropped wherever it stands, so "a\rb" reads as "ab". Ctrl-Z (1A) ends
    // the text: the "up" before it still counts as a line, but at the very start it leaves no
    // lines at all. In the last row the carriage return is at offset 65535 and the line feed at
    // 65536, on either side of a 64 KiB boundary.
    const Row rows[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"a\rb\r\r\nlast", {"ab", "last"}},
        {"kept\r\nup\x1ato here\r\nnot this\r\n", {"kept", "up"}},
        {"\x1a" "nothing\r\n", {}},
        {longLine + "\r\n" + longLine, {longLine, longLine}},
        {std::string(65535, 'y') + "\r\n" + "z", {std::string(65535, 'y'), "z"}},   // CR LF across blocks
    };
    for (const Row& row : rows) {
        makeFile("in.txt", row.content);
        EXPECT_EQ(linesOf("in.txt"), row.lines) << row.content.substr(0, 40);
    }
}

TEST_F(WindowsPlatformTest, FindsRegularVisibleFilesWithFnmatchPatternsInByteOrder) {
    // The hidden file and the directory dir.txt made below both fit "*.txt", yet no row expects
    // them. The five bytes of content are what the size check further down counts.
    for (const char* name : {"b.txt", "A.TXT", "c.dat", ".hidden.txt", "x.txt.bak"}) makeFile(name, "12345");
    fs::create_directories(at("dir.txt"));
    struct Row {
        std::string pattern;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"*.txt", {"A.TXT", "b.txt"}},
        {"*.*", {"A.TXT", "b.txt", "c.dat", "x.txt.bak"}},
        {"[ab].*", {"A.TXT", "b.txt"}},
        {"?.dat", {"c.dat"}},
        {"*.none", {}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> names;
        for (const FileEntry& entry : platform.findFiles(at(row.pattern))) names.push_back(entry.name);
        EXPECT_EQ(names, row.names) << row.pattern;
    }
    std::vector<FileEntry> found = platform.findFiles(root.string() + "/c.dat");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 5u);
    EXPECT_TRUE(platform.exists(found[0].path));
    // A directory that does not exist gives an empty list, the same as a pattern without matches.
    EXPECT_TRUE(platform.findFiles(at("nosuch/*")).empty());
}

TEST_F(WindowsPlatformTest, GivesLocalTimesOfTheLastWrite) {
    makeFile("stamped.txt");
    // The third field is the day of the week, which the conversion ignores; the day is the fourth.
    // Going from local time to UTC with the current zone makes the expected values hold in
    // whatever zone the test runs.
    SYSTEMTIME local{2001, 2, 0, 3, 4, 5, 7, 0};   // 3 February 2001, 04:05:07
    SYSTEMTIME universal;
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
    FILETIME stamp;
    ASSERT_TRUE(::SystemTimeToFileTime(&universal, &stamp));
    HANDLE file = ::CreateFileW(fs::path(at("stamped.txt")).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The null pointers leave the creation and access times as they are; only the last write is
    // set.
    ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &stamp));
    ::CloseHandle(file);
    std::vector<FileEntry> found = platform.findFiles(at("stamped.txt"));
    ASSERT_EQ(found.size(), 1u);
    const LocalTime& t = found[0].modified;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{2001, 2, 3, 4, 5, 7}));
}

TEST_F(WindowsPlatformTest, KeepsAnEmptyVariableApartFromAMissingOne) {
    platform.setEnv("KORVEN_TEST_VALUE", std::string());
    EXPECT_EQ(platform.getEnv("KORVEN_TEST_VALUE"), std::string());
    // The value is 305 bytes of UTF-8, the last five being two characters outside ASCII, so both
    // length and encoding must survive the round trip.
    platform.setEnv("KORVEN_TEST_VALUE", std::string(300, 'v') + "\xc3\xa4\xe2\x82\xac");
    EXPECT_EQ(platform.getEnv("KORVEN_TEST_VALUE"), std::string(300, 'v') + "\xc3\xa4\xe2\x82\xac");
    // This also cleans up, since TearDown does not know this variable.
    platform.setEnv("KORVEN_TEST_VALUE", std::nullopt);
    EXPECT_EQ(platform.getEnv("KORVEN_TEST_VALUE"), std::nullopt);
}

TEST_F(WindowsPlatformTest, LooksProgramsUpInTheCurrentDirectoryThenOnPathWithPathext) {
    makeFile("here/tool.bat", "@exit /b 0\r\n");
    makeFile("bin/tool.cmd", "@exit /b 0\r\n");
    makeFile("bin/other.bat", "@exit /b 0\r\n");
    makeFile("bin/other.cmd", "@exit /b 0\r\n");
    makeFile("bin/notes.txt", "text");
    fs::current_path(at("here"));
    // The first entry does not exist and must be passed over; the second is in quotes, which are
    // not part of the directory's name.
    platform.setEnv("PATH", at("nosuch") + ";\"" + at("bin") + "\"");
    platform.setEnv("PATHEXT", ".CMD;.BAT");
    // The extension is spelt as PATHEXT spells it.
    auto lastOf = [](const std::optional<std::string>& path) {
        if (!path) return std::string("-");
        std::string name = fs::path(*path).filename().string();
        // tolower is undefined for negative values, hence the cast to unsigned char first.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    // The directory outranks the extension: bin has tool.cmd, and .CMD is first in PATHEXT, but
    // tool.bat is in the current directory.
    EXPECT_EQ(lastOf(platform.findProgram("tool")), "tool.bat");   // the current directory comes first
    EXPECT_EQ(lastOf(platform.findProgram("other")), "other.cmd");   // PATHEXT's order
    // A name that already has a listed extension is taken as it is, though other.cmd comes earlier
    // in PATHEXT's order.
    EXPECT_EQ(lastOf(platform.findProgram("other.bat")), "other.bat");
    EXPECT_EQ(lastOf(platform.findProgram("notes.txt")), "-");   // no extension that runs
    EXPECT_EQ(lastOf(platform.findProgram(at("bin") + "/other")), "other.cmd");
    EXPECT_EQ(lastOf(platform.findProgram("nosuch")), "-");
}

TEST_F(WindowsPlatformTest, RunsBatchFilesAndCommandLinesWithTheirExitCodes) {
    makeFile("three.bat", "@exit /b 3\r\n");
    // From here on the batch file and the command interpreter's name have to do without COMSPEC.
    platform.setEnv("COMSPEC", std::nullopt);
    // The first argument is the program's own name, as in argv.
    ProgramResult batch = platform.runProgram(at("three.bat"), {"three.bat", "any words"});
    EXPECT_EQ(batch.failure, StartFailure::None);
    EXPECT_EQ(batch.status, 3);
    std::string interpreter = platform.conventions().commandInterpreter;
    EXPECT_EQ(platform.runShell(interpreter, "exit 5"), 5);
    // runShell has only its return value to report with, so an interpreter that can't be started
    // gives -1; runProgram tells the reason in failure.
    EXPECT_EQ(platform.runShell(at("nosuch.exe"), "exit 5"), -1);
    EXPECT_EQ(platform.runProgram(at("nosuch.exe"), {"nosuch.exe"}).failure, StartFailure::NotFound);
}

TEST_F(WindowsPlatformTest, TrapsTheOutputOfCommands) {
    // The pieces are appended because output may arrive in more than one call.
    struct Collect : OutputSink {
        std::string bytes;
        void receive(std::string_view piece) override { bytes.append(piece); }
    } sink;
    platform.captureOutput(&sink);
    EXPECT_EQ(platform.runShell(platform.conventions().commandInterpreter, "echo trapped"), 0);
    // Capturing ends before the check, and before sink, a local the platform was given by pointer,
    // goes out of scope.
    platform.captureOutput(nullptr);
    EXPECT_EQ(sink.bytes, "trapped\r\n");
}

TEST_F(WindowsPlatformTest, WritesNamesWithBackslashes) {
    makeFile("Sub/Inner.txt");
    fs::current_path(root);
    EXPECT_EQ(platform.nativeName("a/b\\c"), "a\\b\\c");
    // The file on disk is Sub\Inner.txt, but the result keeps the caller's letter case and changes
    // only the slash.
    EXPECT_EQ(platform.resolvePath("sub/inner.TXT"), std::optional<std::string>("sub\\inner.TXT"));
    EXPECT_EQ(platform.resolvePath("sub/none"), std::nullopt);
}

}  // namespace
}  // namespace korven
