#pragma once
// Text at the edge of the Win32 platform: korven keeps UTF-8 inside and
// speaks UTF-16 to the wide-character calls of the system.

#include <string>
#include <string_view>

namespace korven {

// Bytes that are no UTF-8 become U+FFFD; a name holding them cannot be
// written back exactly, as on any Windows program that reads UTF-8.
std::wstring wideOf(std::string_view text);
std::string utf8Of(std::wstring_view text);

// A NUL cannot reach the system inside a name or a command line: the text
// would silently stand for its first part.
inline bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

inline bool isDirectorySeparatorChar(char c) { return c == '\\' || c == '/'; }

// The position just after the directory part of a path ("C:" and the last
// "\" or "/" count), 0 when there is none.
std::size_t directoryPartLength(std::string_view path);

// Joins a directory and a name with one "\".
std::string joinPath(std::string_view directory, std::string_view name);

// Equal when they differ at most in the case of ASCII letters.
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace korven
