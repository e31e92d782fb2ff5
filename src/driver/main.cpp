#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    korven::PosixPlatform platform;
    int status = 0;
    korven::runWithLargeStack([&] { status = korven::korvenMain(platform, args); });
    return status;
}
