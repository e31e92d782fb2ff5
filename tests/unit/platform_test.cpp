// The POSIX platform on a real temporary directory, and the names of the
// in-memory platform, which go through the same resolution.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "platform/posix_platform.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory as root. PATH and the current directory belong to
// the whole process, so they are saved before a test and put back after it.
class PosixPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korven-platform-XXXXXX").string();
        // mkdtemp writes the generated name over the six X in place, so it needs a writable
        // buffer, and root can be taken from pattern only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        savedPath = platform.getEnv("PATH");
        savedDirectory = fs::current_path();
    }
    void TearDown() override {
        platform.setEnv("PATH", savedPath);
        // Leaves the tree before deleting it, since a test may have made one of its directories
        // the current one.
        fs::current_path(savedDirectory);
        fs::remove_all(root);
    }

    // Joins by plain text, not through fs::path, so a backslash, dots or an embedded NUL reach the
    // platform as the test wrote them. An empty name gives root with a trailing slash, which is
    // the directory itself.
    std::string at(const std::string& relative) const { return root + "/" + relative; }

    void makeFile(const std::string& relative, const std::string& content = "", bool executable = false) {
        // Missing parent directories are created as well; a test uses this with "d.txt/inside" to
        // get a directory whose name looks like a file.
        fs::create_directories(fs::path(at(relative)).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the content is on
        // file before permissions change or the test reads it. An existing file is overwritten.
        std::ofstream(at(relative), std::ios::binary) << content;
        // Replaces the mode by 0740. Without this call the file has no execute permission.
        if (executable) fs::permissions(at(relative), fs::perms::owner_all | fs::perms::group_read, fs::perm_options::replace);
    }

    std::string contentOf(const std::string& relative) const {
        std::ifstream file(at(relative), std::ios::binary);
        // A file that cannot be opened also gives an empty string, so comparing with "" does not
        // prove that the file exists.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::vector<std::string> namesFound(const std::string& pattern) {
        std::vector<std::string> names;
        // The order of findFiles is kept, because it is part of what the tests compare.
        for (const FileEntry& entry : platform.findFiles(pattern)) names.push_back(entry.name);
        return names;
    }

    PosixPlatform platform;
    std::string root;
    std::optional<std::string> savedPath;
    fs::path savedDirectory;
};

struct ResolveRow {
    std::string query;
    // Relative to the place where a test puts the files; nullopt means that the name must not
    // resolve.
    std::optional<std::string> expected;
};

// Both platforms resolve names with the same code over their own entries.
const std::vector<std::string> resolveFiles = {"Data.txt", "sub/Inner.TXT", "dup/ab", "dup/Ab", "dup/AB"};
// Backslashes separate components too, and "." and ".." stay as written while the names between
// them take their real case. For "dup/aB" there is no exact match; capitals sort before small
// letters in bytes, so AB comes before Ab and ab. The explicit length in the last row keeps the
// NUL inside the string.
const std::vector<ResolveRow> resolveRows = {
    {"Data.txt", "Data.txt"},
    {"DATA.TXT", "Data.txt"},
    {"SUB\\inner.txt", "sub/Inner.TXT"},
    {"SUB", "sub"},
    {"dup/Ab", "dup/Ab"},        // the exact name wins
    {"dup/aB", "dup/AB"},        // else the first in byte order
    {"./SUB/../data.TXT", "./sub/../Data.txt"},
    {"missing", std::nullopt},
    {"sub/missing/inner.txt", std::nullopt},
    {std::string("Data.txt\0.bak", 12), std::nullopt},   // not the name's first part
};

TEST_F(PosixPlatformTest, ResolvesEachComponentWithoutRegardToCase) {
    // The three files in dup differ in case alone, so the temporary directory has to be on a file
    // system that tells case apart.
    for (const std::string& file : resolveFiles) makeFile(file);
    for (const ResolveRow& row : resolveRows) {
        auto resolved = platform.resolvePath(at(row.query));
        std::optional<std::string> expected;
        if (row.expected) expected = at(*row.expected);
        EXPECT_EQ(resolved, expected) << row.query;
    }
}

TEST(FakePlatformNames, ResolveAsOnThePosixPlatform) {
    FakePlatform fake;
    // The files lie below /cwd, the directory from which the fake platform resolves relative
    // names.
    for (const std::string& file : resolveFiles) fake.files["/cwd/" + file] = "";
    for (const ResolveRow& row : resolveRows) {
        EXPECT_EQ(fake.resolvePath(row.query), row.expected) << row.query;
        std::optional<std::string> absolute;
        if (row.expected) absolute = "/cwd/" + *row.expected;
        // A relative query gives a relative result and an absolute one an absolute result; the
        // loop asks for each row in both forms.
        EXPECT_EQ(fake.resolvePath("/cwd/" + row.query), absolute) << row.query;
    }
}

TEST(FakePlatformNames, FindProgramsOnPathAndChangeOnlyToDirectoriesThatExist) {
    FakePlatform fake;
    fake.files["/one/tool"] = "";   // not executable
    fake.programs = {{"/two/TOOL", 0}, {"/three/tool", 0}, {"/cwd/here/local", 0}};
    fake.environment["PATH"] = "/one:/two:/three";
    // /one/tool is passed over because it is no program. The order of PATH then counts for more
    // than the exact case: /two/TOOL wins although /three has the name spelled exactly.
    EXPECT_EQ(fake.findProgram("tool"), "/two/TOOL");
    EXPECT_EQ(fake.findProgram("/three/TOOL"), "/three/tool");
    EXPECT_EQ(fake.findProgram("/one/tool"), std::nullopt);
    EXPECT_EQ(fake.findProgram("local"), std::nullopt);
    // The directory exists just because a program lies below it.
    EXPECT_TRUE(fake.changeDirectory("here"));
    EXPECT_EQ(fake.currentDirectory(), "/cwd/here");
    // The empty element between the two colons stands for the current directory, and the result
    // then begins with "./".
    fake.environment["PATH"] = "/one::/two";
    EXPECT_EQ(fake.findProgram("local"), "./local");
    EXPECT_FALSE(fake.changeDirectory("/nosuch"));
    EXPECT_FALSE(fake.changeDirectory("/one/tool"));
    // A refused change must leave the current directory as it was.
    EXPECT_EQ(fake.currentDirectory(), "/cwd/here");
}

TEST_F(PosixPlatformTest, FindsRegularVisibleFilesInByteOrder) {
    makeFile("b.txt", "bb");
    makeFile("A.TXT", "a");
    makeFile("c.dat");
    makeFile("noext");
    makeFile(".hidden.txt");
    makeFile("d.txt/inside");
    makeFile("Sub/x.txt");
    struct Row {
        std::string pattern;
        std::vector<std::string> names;
    };
    // "*.*" also takes a name without a dot, such as noext. Left out are the hidden file and the
    // directories, even when the pattern is the exact name d.txt. A.TXT comes before b.txt because
    // capitals have the lower byte values.
    const std::vector<Row> rows = {
        {"*.TXT", {"A.TXT", "b.txt"}},
        {"*.*", {"A.TXT", "b.txt", "c.dat", "noext"}},
        {"?.DAT", {"c.dat"}},
        {"B.TXT", {"b.txt"}},
        {"SUB\\*.TXT", {"x.txt"}},
        {"d.txt", {}},
        {"nosuchdir/*", {}},
        {"", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(namesFound(at(row.pattern)), row.names) << row.pattern;

    auto found = platform.findFiles(at("b.TXT"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 2u);
    // The path carries the name as it is on disk, not the case used in the query.
    EXPECT_EQ(found[0].path, at("b.txt"));
}

TEST_F(PosixPlatformTest, ReadsWholeLinesOfAnyLength) {
    std::string longLine(100000, 'x');
    // Covers the line ends in one file: an empty line is kept, the CR of a CR LF pair is removed,
    // a CR inside a line stays, and the last line counts although no newline follows it.
    makeFile("in.txt", longLine + "\n\ndos\r\nbare\rcr\nlast");
    auto input = platform.openInput(at("in.txt"));
    ASSERT_TRUE(input);
    std::vector<std::string> lines;
    for (std::string line; input->readLine(line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{longLine, "", "dos", "bare\rcr", "last"}));
    EXPECT_FALSE(platform.openInput(at("missing.txt")));
    EXPECT_FALSE(platform.openInput(root));
}

// A script is read whole in one pass whatever its size; a FIFO is never
// opened (the read would wait for a writer), nor a directory or a file
// that cannot be read.
TEST_F(PosixPlatformTest, ReadsOnlyRegularFilesWhole) {
    std::string big(200000, 'y');
    makeFile("empty.krv");
    makeFile("small.krv", "WRITE HI\n");
    makeFile("big.krv", big);
    makeFile("locked.krv", "secret");
    // Takes away all permissions, which does not stop root.
    fs::permissions(at("locked.krv"), fs::perms::none, fs::perm_options::replace);
    ASSERT_EQ(::mkfifo(at("pipe.krv").c_str(), 0600), 0);
    struct Row {
        std::string name;
        std::optional<std::string> expected;
    };
    // An empty file gives an empty string, which differs from nullopt. The row with the empty name
    // asks for the temporary directory itself.
    const std::vector<Row> rows = {
        {"empty.krv", ""}, {"small.krv", "WRITE HI\n"}, {"big.krv", big},
        {"pipe.krv", std::nullopt}, {"missing.krv", std::nullopt}, {"", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform.readRegularFile(at(row.name)), row.expected) << row.name;
    }
    // Root reads every file; anyone else is refused the locked one.
    if (::geteuid() != 0) {
        EXPECT_EQ(platform.readRegularFile(at("locked.krv")), std::nullopt);
    }
    EXPECT_EQ(platform.readRegularFile(std::string("small.krv\0x", 11)), std::nullopt);
}

TEST_F(PosixPlatformTest, ReadsWholeFilesOfEverySize) {
    // Sizes around the buffer the size of the file asks for, and a file
    // with no size of its own (read until its end all the same).
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 65536u, 300001u}) {
        std::string content;
        // The letters repeat after 23 bytes. As 23 shares no factor with block sizes such as 4096,
        // a block that is lost, doubled or out of place changes the content and not just its
        // length.
        for (std::size_t i = 0; i < size; ++i) content.push_back(static_cast<char>('a' + i % 23));
        makeFile("whole.txt", content);
        EXPECT_EQ(platform.readWholeFile(at("whole.txt")), content) << size;
    }
    EXPECT_EQ(platform.readWholeFile("/dev/null"), "");
    EXPECT_FALSE(platform.readWholeFile(at("missing.txt")));
    EXPECT_FALSE(platform.readWholeFile(root));
}

TEST_F(PosixPlatformTest, WritesTruncatingOrAppendingAndFlushesOnDestruction) {
    makeFile("out.txt", "old\n");
    {
        auto output = platform.openOutput(at("out.txt"), Platform::WriteMode::Truncate);
        ASSERT_TRUE(output);
        EXPECT_TRUE(output->write("new\n"));
        EXPECT_TRUE(output->close());
    }
    {
        // Never closed: the destructor must not lose what was written.
        auto output = platform.openOutput(at("out.txt"), Platform::WriteMode::Append);
        ASSERT_TRUE(output);
        output->write("more\n");
    }
    EXPECT_EQ(contentOf("out.txt"), "new\nmore\n");
    EXPECT_FALSE(platform.openOutput(at("nosuchdir/out.txt"), Platform::WriteMode::Truncate));
}

TEST_F(PosixPlatformTest, ReportsAFailedWriteWhenClosing) {
    // /dev/full can be opened, but on Linux writes to it fail for lack of space.
    auto output = platform.openOutput("/dev/full", Platform::WriteMode::Append);
    ASSERT_TRUE(output);
    // The result is not checked, because buffered output may meet the error later; close() is the
    // last chance to report it.
    output->write("lost\n");
    EXPECT_FALSE(output->close());
}

TEST_F(PosixPlatformTest, ReplacementTakesTheOriginalsPlaceOnlyWhenClosed) {
    makeFile("data.txt", "old\n");
    // Mode 0640 differs from the 0600 a temporary file is usually created with, so finding it
    // again afterwards shows that it was carried over.
    fs::permissions(at("data.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    // Reads the directory anew on each call. A directory iterator has no defined order, hence the
    // sort.
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        auto dropped = platform.openReplacement(at("data.txt"));
        ASSERT_NE(dropped, nullptr);
        EXPECT_TRUE(dropped->write("never\n"));
        // Two entries: the untouched original and the file being written beside it.
        EXPECT_EQ(entries().size(), 2u);
    }
    EXPECT_EQ(contentOf("data.txt"), "old\n");
    // Giving up a replacement without close() has to remove its file too, not just leave the
    // original alone.
    EXPECT_EQ(entries(), std::vector<std::string>{"data.txt"});

    auto replacement = platform.openReplacement(at("data.txt"));
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(replacement->write("new\n"));
    // What was written must not be visible under the original name until close() succeeds.
    EXPECT_EQ(contentOf("data.txt"), "old\n");
    EXPECT_TRUE(replacement->close());
    EXPECT_EQ(contentOf("data.txt"), "new\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"data.txt"});
    EXPECT_EQ(fs::status(at("data.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A replacement needs an existing file to replace; a missing one and a directory both give
    // null.
    EXPECT_EQ(platform.openReplacement(at("missing.txt")), nullptr);
    EXPECT_EQ(platform.openReplacement(root), nullptr);

    // Through a link the file it names is replaced, and the link stays.
    fs::create_symlink(at("data.txt"), at("link.txt"));
    auto throughLink = platform.openReplacement(at("link.txt"));
    ASSERT_NE(throughLink, nullptr);
    EXPECT_TRUE(throughLink->write("via link\n"));
    EXPECT_TRUE(throughLink->close());
    EXPECT_TRUE(fs::is_symlink(at("link.txt")));
    EXPECT_EQ(contentOf("data.txt"), "via link\n");
}

TEST_F(PosixPlatformTest, TrapsTheStandardOutputOfStartedPrograms) {
    struct Collected final : OutputSink {
        std::string bytes;
        // Output arrives in pieces of unknown size, so they are joined before comparing.
        void receive(std::string_view piece) override { bytes.append(piece); }
    } collected;
    platform.captureOutput(&collected);
    // The numbers take 108894 bytes, more than the 65536 a Linux pipe holds by default. The
    // platform therefore has to read while the program runs; waiting for its end first would block
    // both.
    ProgramResult result = platform.runProgram("/bin/sh", {"sh", "-c", "seq 1 20000; exit 4"});
    int shellStatus = platform.runShell("/bin/sh", "echo via shell");
    // The platform belongs to the fixture and outlives the local sink, so the capture is ended
    // before the sink goes away.
    platform.captureOutput(nullptr);
    EXPECT_EQ(result.failure, StartFailure::None);
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(shellStatus, 0);
    EXPECT_EQ(collected.bytes.substr(0, 8), "1\n2\n3\n4\n");
    // The last 22 bytes are 6 for 19999, 6 for 20000 and 10 for the shell's line, each with its
    // newline. Both ways of starting a program feed the same sink, in order.
    EXPECT_EQ(collected.bytes.substr(collected.bytes.size() - 22), "19999\n20000\nvia shell\n");
    EXPECT_EQ(platform.runProgram(at("nosuch"), {"nosuch"}).failure, StartFailure::NotFound);
}

TEST_F(PosixPlatformTest, FindsExecutableProgramsOnPathOnly) {
    makeFile("one/tool", "#!/bin/sh\n");                 // not executable
    makeFile("two/TOOL", "#!/bin/sh\n", true);
    makeFile("three/tool", "#!/bin/sh\n", true);
    makeFile("here/local", "#!/bin/sh\n", true);
    platform.setEnv("PATH", at("one") + ":" + at("two") + ":" + at("three"));
    EXPECT_EQ(platform.findProgram("tool"), at("two/TOOL"));
    // An exact match in a later directory does not win: /three has "tool", yet the search stops at
    // /two.
    EXPECT_EQ(platform.findProgram("Tool"), at("two/TOOL"));
    EXPECT_EQ(platform.findProgram(at("three/TOOL")), at("three/tool"));
    EXPECT_EQ(platform.findProgram(at("one/tool")), std::nullopt);
    EXPECT_EQ(platform.findProgram(""), std::nullopt);
    // The current directory is not searched unless PATH names it.
    fs::current_path(at("here"));
    EXPECT_EQ(platform.findProgram("local"), std::nullopt);
    // An empty element of PATH means the current directory, and the name found there is given
    // relative to it.
    platform.setEnv("PATH", at("one") + "::" + at("two"));
    EXPECT_EQ(platform.findProgram("local"), "./local");
}

TEST_F(PosixPlatformTest, RunsProgramsAndMapsStartFailures) {
    makeFile("three", "#!/bin/sh\nexit 3\n", true);
    makeFile("killed", "#!/bin/sh\nkill -9 $$\n", true);
    makeFile("plain", "#!/bin/sh\n");
    // Executable by its mode, but with neither a #! line nor a program header, so the system
    // refuses to start it.
    makeFile("garbage", "\x01\x02\x03\x04 not a program", true);
    struct Row {
        std::string program;
        StartFailure failure;
        // The exit status, or 128 plus the signal number for a killed program: 9 gives 137. It
        // stays 0 when the program did not start.
        int status;
    };
    const std::vector<Row> rows = {
        {"three", StartFailure::None, 3},
        {"killed", StartFailure::None, 128 + 9},
        {"plain", StartFailure::Other, 0},          // no execute permission
        {"garbage", StartFailure::NoResources, 0},  // not an executable format
        {"missing", StartFailure::NotFound, 0},
    };
    for (const Row& row : rows) {
        ProgramResult result = platform.runProgram(at(row.program), {row.program});
        EXPECT_EQ(result.failure, row.failure) << row.program;
        EXPECT_EQ(result.status, row.status) << row.program;
    }
    // With -c the word after the command becomes $0 and the next one $1. The test passes if "a b"
    // arrives as one argument and is not split at its blank.
    ProgramResult echoed = platform.runProgram("/bin/sh", {"sh", "-c", "test \"$1\" = 'a b'", "sh", "a b"});
    EXPECT_EQ(echoed.status, 0);
    // The length 7 takes in the NUL after the six characters. An argument with a NUL cannot be
    // handed over whole, so the start is refused.
    ProgramResult cut = platform.runProgram("/bin/sh", {"sh", "-c", std::string("exit 0\0", 7)});
    EXPECT_EQ(cut.failure, StartFailure::NoResources);
}

TEST_F(PosixPlatformTest, RunsTheCommandInterpreterOrGivesMinusOne) {
    EXPECT_EQ(platform.runShell("/bin/sh", "exit 5"), 5);
    // A bare name works as well as a full path.
    EXPECT_EQ(platform.runShell("sh", "true"), 0);
    // -1 means that the interpreter did not start, which no exit status from 0 to 255 can be
    // confused with.
    EXPECT_EQ(platform.runShell(at("nosuchshell"), "true"), -1);
    EXPECT_EQ(platform.runInteractive(at("nosuchshell")), -1);
    // The interpreter would otherwise run only the part before the NUL.
    EXPECT_EQ(platform.runShell("/bin/sh", std::string("exit 0\0; exit 9", 15)), -1);
}

TEST_F(PosixPlatformTest, ExpandsWildcardsOrGivesNothing) {
    // Created in reverse order, so the sorted result cannot come from the order of creation.
    makeFile("b.txt");
    makeFile("a.txt");
    EXPECT_EQ(platform.expandWildcard(at("*.txt")), (std::vector<std::string>{at("a.txt"), at("b.txt")}));
    // A pattern without a match gives an empty list, where a shell would usually pass on the
    // pattern itself.
    EXPECT_TRUE(platform.expandWildcard(at("*.none")).empty());
}

TEST_F(PosixPlatformTest, ChangesAndReportsTheCurrentDirectory) {
    fs::create_directories(at("sub"));
    ASSERT_TRUE(platform.changeDirectory(at("sub")));
    // The temporary directory may be reached through a symbolic link, so the reported path is
    // compared with the resolved one.
    EXPECT_EQ(fs::path(platform.currentDirectory()), fs::canonical(at("sub")));
    EXPECT_FALSE(platform.changeDirectory(at("nosuch")));
}

// A started program reads standard input from the line after the last one
// the script read, also when standard input is a file read in blocks.
TEST_F(PosixPlatformTest, LeavesUnreadInputToStartedPrograms) {
    makeFile("input.txt", "first\nsecond\nthird\n");
    // Keeps the real standard input under another descriptor, to be put back after the test.
    int savedInput = ::dup(0);
    int file = ::open(at("input.txt").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    ::dup2(file, 0);
    ::close(file);
    std::vector<std::string> lines;
    {
        // Made after descriptor 0 was exchanged and destroyed before it is restored, so its input
        // buffer holds nothing from the real standard input.
        PosixPlatform console;
        std::string line;
        console.readLine(line);
        lines.push_back(line);
        // The child inherits descriptor 0 and its file position. The position must stand behind
        // "first" when the shell starts, although the platform may have read further ahead; "read
        // x" then takes "second".
        console.runShell("/bin/sh", "read x; echo \"$x\" > '" + at("child.txt") + "'");
        while (console.readLine(line)) lines.push_back(line);
    }
    ::dup2(savedInput, 0);
    ::close(savedInput);
    // The script goes on with "third": lines read ahead before the child ran must not be delivered
    // again.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(contentOf("child.txt"), "second\n");
}

}  // namespace
}  // namespace korven
