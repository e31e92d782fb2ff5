// What the POSIX platform tells about the session: the login name, the
// machine, the operating system, the terminal and the processor time.
#include <pwd.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix_platform.h"

namespace korven {

namespace {

// The account of the real user id, which the environment cannot change;
// LOGNAME and USER only when the account database has no entry for it.
std::string loginName(Platform& platform) {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found && found->pw_name) return found->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (auto value = platform.getEnv(variable); value && !value->empty()) return *value;
    }
    return {};
}

}  // namespace

SessionFacts PosixPlatform::sessionFacts() {
    SessionFacts facts;
    facts.userName = loginName(*this);
    utsname system{};
    if (::uname(&system) == 0) {
        facts.hostName = system.nodename;
        facts.systemName = std::string(system.sysname) + " " + system.release;
    }
    facts.interactive = ::isatty(0) == 1;
    return facts;
}

std::int64_t PosixPlatform::processorTime() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    std::int64_t microseconds = (static_cast<std::int64_t>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
                                usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    return microseconds / 10000;
}

}  // namespace korven
