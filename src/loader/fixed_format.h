#pragma once
// Members exported from the host carry sequence fields in columns 73 to 80
// ("00000100", or a tag such as "LB1100" right after a continuation mark in
// column 72). A fixed-format script is read with those columns cut away, so
// that the character in column 72 ends its line.

#include <string>
#include <string_view>

namespace korven {

// True when the script's lines look fixed-format: none is longer than 80
// columns, at least one has a sequence field after column 72, and every
// other line's text after column 72 is a sequence field or comment. A line
// that ends before column 73 outside a comment has neither, so it keeps
// the script free-form: exports carry a field on every line, while a
// free-form script's one long line may end in digits by chance.
bool looksFixedFormat(std::string_view bytes);

// Takes columns 73 to 80 out of every line of text from start on, in place
// (carriage returns dropped, the end-of-file byte 0x1A ending the text).
void removeSequenceColumns(std::string& text, std::size_t start = 0);

}  // namespace korven
