#pragma once
// Data set names as procedures from the host write them, mapped onto the
// file system: one pair of quotes around the name is dropped, and
// x(member), where x is a directory, names the file member inside it.

#include <string>
#include <string_view>

namespace korven {

class Platform;

// The name without one pair of matching quotes ('...' or "...") around it.
std::string_view unquotedDatasetName(std::string_view name);

// The path a data set name stands for: for x(member) with x a directory,
// the file of that directory named member (matched without regard to case;
// a member without an extension also finds member.ext, the first such name
// in byte order), or where it would be created. Any other name, quotes
// dropped, is the path as written.
std::string datasetPath(Platform& platform, std::string_view name);

}  // namespace korven
