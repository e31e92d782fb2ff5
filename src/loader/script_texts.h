#pragma once
// Where the texts of a script's records live. The reader writes each
// logical statement over the bytes of the script it was read from, so a
// record's text is a view of the script itself, not a copy; the few texts
// the loader makes up (generated records, a clause inside another record's
// text) are kept in blocks beside it. Nothing they hold moves while the
// script lives, when the script is moved too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korven {

// A record's text. The record may upper-case it in place (CAPS), so no two
// records view the same bytes. Packed to 12 bytes, so that a record of the
// statement list, of which a large script holds millions, has no padding
// around it.
#pragma pack(push, 4)
class RecordText {
public:
    RecordText() = default;
    // A text of 4 GiB or more is more than a record holds: it is met as
    // exhausted memory, as a script too large to load is.
    RecordText(char* start, std::size_t length) : start(start), length(static_cast<std::uint32_t>(length)) {
        if (length > UINT32_MAX) throw std::length_error("record text");
    }

    std::string_view view() const { return {start, length}; }
    operator std::string_view() const { return view(); }
    const char* data() const { return start; }
    std::size_t size() const { return length; }
    bool empty() const { return length == 0; }
    char* begin() { return start; }
    char* end() { return start + length; }
    const char* begin() const { return start; }
    const char* end() const { return start + length; }

    friend bool operator==(const RecordText& text, std::string_view other) { return text.view() == other; }

private:
    char* start = nullptr;
    std::uint32_t length = 0;
};
#pragma pack(pop)

class ScriptTexts {
public:
    // The script's bytes, which the reader then rewrites in place. A
    // source adopted before stays, with the records that view it.
    std::string& adoptSource(std::string bytes);
    // The record text of a statement the reader wrote into the last source.
    RecordText viewOfSource(std::string_view text);
    bool holdsInSource(std::string_view text) const;
    // A copy of text, for a record that cannot view the source.
    RecordText keep(std::string_view text);

private:
    // Held by pointer, so that moving the script leaves its bytes in place.
    std::vector<std::unique_ptr<std::string>> sources;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t blockRoom = 0;   // bytes left at the end of the last block
};

}  // namespace korven
