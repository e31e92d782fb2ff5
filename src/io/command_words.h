#pragma once
// The argument words of a started program.

#include <string>
#include <string_view>
#include <vector>

namespace korven {

class Platform;

// Splits the text at blanks. '...' and "..." group a word and are removed;
// an unquoted word holding "*", "?" or "[" becomes the files it matches,
// and stays as written when it matches none. Nothing else is expanded.
std::vector<std::string> splitArguments(Platform& platform, std::string_view text);

}  // namespace korven
