// Any bytes as a script, loaded and run as korven runs a named script, on
// the platform double: commands and programs are only recorded, files live
// in memory and the console has a few lines of input. Fuzzing builds end a
// run after KORVEN_STEP_LIMIT statements, so an endless loop is no finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "fuzz_support.h"
#include "platform/fake_platform.h"

#ifndef KORVEN_STEP_LIMIT
#error "the run target needs a build with a step limit (-DKORVEN_STEP_LIMIT=N)"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korven::fuzzing::MemoryBudget budget;
    korven::FakePlatform platform;
    platform.files["/cwd/fuzz.krv"] = std::string(reinterpret_cast<const char*>(data), size);
    platform.files["/cwd/data.txt"] = "first line\n\nthird &A line\n\xFD\xFE\xFF\n";
    platform.files["/cwd/sub.krv"] = "PROC 1 P KEY()\nGLOBAL G\nWRITE &P &KEY &G\nEXIT CODE(&P)\n";
    platform.inputLines = {"1", "YES", "Some text &A", ""};
    platform.environment["PATH"] = "/bin";
    platform.programs["/bin/prog"] = 3;
    platform.programOutput["/bin/prog"] = "from prog\n";
    korven::korvenMain(platform, {"FUZZ", "7", "KEY(value)"});
    return 0;
}
