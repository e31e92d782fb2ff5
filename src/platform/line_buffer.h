#pragma once
// Lines cut from input read ahead in blocks, for the data sets of GETFILE
// and for a standard input that is a regular file. The source of the bytes
// is the caller's; the line rules are the same on every system: a line
// ends at a line feed, the last one may end without, and a line longer
// than maxLineLength is met as exhausted memory after its bytes are let go.

#include <cstddef>
#include <new>
#include <string>

#include "platform/platform.h"

namespace korven {

// What one read of the source gave.
struct BlockRead {
    std::size_t kept = 0;   // bytes appended, after any filtering
    bool ended = false;     // the source has nothing after them
};

enum class CarriageReturn { Kept, DroppedBeforeLineFeed };

class LineBuffer {
public:
    // readBlock(char* into, std::size_t room) -> BlockRead puts at most
    // room bytes at into.
    template <typename ReadBlock>
    bool takeLine(std::string& line, CarriageReturn carriageReturn, ReadBlock&& readBlock) {
        std::size_t searchFrom = position;
        for (;;) {
            std::size_t end = buffer.find('\n', searchFrom);
            if (end != std::string::npos) {
                std::size_t length = end - position;
                if (carriageReturn == CarriageReturn::DroppedBeforeLineFeed && length > 0 && buffer[end - 1] == '\r')
                    --length;
                line.assign(buffer, position, length);
                position = end + 1;
                return true;
            }
            // Bytes already searched need no second look after the refill.
            std::size_t searched = buffer.size() - position;
            if (searched > maxLineLength) {
                clear();
                throw std::bad_alloc();
            }
            if (ended) break;
            buffer.erase(0, position);
            position = 0;
            std::size_t had = buffer.size();
            buffer.resize(had + blockSize);
            BlockRead got = readBlock(buffer.data() + had, blockSize);
            buffer.resize(had + got.kept);
            ended = got.ended;
            searchFrom = searched;
        }
        if (position >= buffer.size()) return false;
        // The last line has no line feed; it still counts as a line.
        line.assign(buffer, position, std::string::npos);
        position = buffer.size();
        return true;
    }

    // Bytes read ahead and not yet handed out.
    std::size_t unread() const { return buffer.size() - position; }
    // Forgets what was read ahead, and the end, so that reading starts
    // afresh from wherever the source now stands.
    void clear() {
        buffer.clear();
        position = 0;
        ended = false;
    }

    static constexpr std::size_t blockSize = std::size_t{1} << 16;

private:
    std::string buffer;
    std::size_t position = 0;   // first byte not yet handed out
    bool ended = false;
};

}  // namespace korven
