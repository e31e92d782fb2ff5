/*
 * Carries the program arguments and the system platform into korvenMain on a large stack, then
 * hands its status back as the exit code.
 */
#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args = korven::programArguments(argc, argv);
    std::unique_ptr<korven::Platform> platform = korven::makeSystemPlatform();
    int status = 0;
    korven::runWithLargeStack([&] { status = korven::korvenMain(*platform, args); });
    return status;
}
