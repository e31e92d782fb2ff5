// The entry of a fuzz target: libFuzzer's driver, run on a thread with the
// large stack korven itself runs on, so that deep procedure and block
// nesting is fuzzed as the program meets it.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*test)(const std::uint8_t*, std::size_t));

int main(int argc, char** argv) {
    int status = 0;
    korven::runWithLargeStack([&] { status = LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput); });
    return status;
}
