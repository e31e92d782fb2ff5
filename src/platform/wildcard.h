#pragma once
// File name patterns with the meaning of POSIX fnmatch without flags but
// case folding: "*" any run of characters, "?" one character, "[...]" one
// character of a set ("!" or "^" first negates it, "a-z" is a range,
// "[:alpha:]" a class, "]" first is itself). A "[" without its "]" stands
// for itself. Letters compare without regard to ASCII case. Platforms
// whose own matching means something else (Win32's FindFirstFile) use it
// so that a pattern finds the same names everywhere.

#include <string_view>

namespace korven {

bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace korven
