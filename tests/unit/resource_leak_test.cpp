// A long run on the real platform must give back every descriptor it opens
// and wait for every child it starts: counted through /proc on Linux.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/driver.h"
#include "platform/posix_platform.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

// The iterator itself holds a descriptor on the directory it lists. That one is counted in every
// call, so it cancels out when two counts are compared.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Processes whose parent is this one, zombies included.
std::size_t children() {
    std::string self = std::to_string(::getpid());
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are not processes have no readable stat file, and a process may end between
        // listing and opening; both are passed over.
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ...": the name may hold blanks.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        // The text is cut at the last ")", since the name may hold one too: "7 (a) b) S 42" leaves
        // state S and parent 42.
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self) ++count;
    }
    return count;
}

TEST(PosixResources, OpenFilesAndCommandsLeaveNothingBehind) {
    fs::path directory = fs::temp_directory_path() / ("korven-leaks-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    std::string data = (directory / "data.txt").string();
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk and its descriptor is gone before the first count. The script opens the
    // data file 20000 times and runs 2000 commands.
    std::ofstream(directory / "leaks.krv") << "CONTROL ASIS\n"
                                              "ALLOC F " << data << " MOD\n"
                                              "SET I = 0\n"
                                              "DO WHILE &I < 10000\n"
                                              "  OPENFILE F OUTPUT\n"
                                              "  SET F = &I\n"
                                              "  PUTFILE F\n"
                                              "  CLOSFILE F\n"
                                              "  OPENFILE F INPUT\n"
                                              "  GETFILE F\n"
                                              "  CLOSFILE F\n"
                                              "  SET I = &I + 1\n"
                                              "END\n"
                                              "DO J = 1 TO 1000\n"
                                              "  true\n"
                                              "  sh -c 'exit 3'\n"
                                              "END\n"
                                              "EXIT CODE(&LASTCC)\n";
    std::size_t descriptorsBefore = openDescriptors();
    std::size_t childrenBefore = children();
    int status;
    {
        // The platform is destroyed at the end of this block, so what it holds for its lifetime is
        // not counted as left behind.
        PosixPlatform platform;
        status = korvenMain(platform, {(directory / "leaks.krv").string()});
    }
    // The 3 is the exit code of the last sh command, handed on through LASTCC, so it also shows
    // that the script ran to its end.
    EXPECT_EQ(status, 3);
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    EXPECT_EQ(children(), childrenBefore);
    fs::remove_all(directory);
}

}  // namespace
}  // namespace korven
