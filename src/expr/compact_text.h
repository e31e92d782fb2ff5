#pragma once
// A byte text in sixteen bytes: up to fifteen bytes are kept in place, a
// longer text in a block of its own that also holds its length and
// capacity. Most names and values of a script are short, so a variable
// costs no allocation beyond its record.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korven {

class CompactText {
public:
    CompactText() { bytes[tagByte] = 0; }
    ~CompactText() {
        if (onHeap()) ::operator delete(block());
    }
    CompactText(const CompactText&) = delete;
    CompactText& operator=(const CompactText&) = delete;

    std::string_view view() const {
        if (!onHeap()) return std::string_view(bytes, static_cast<unsigned char>(bytes[tagByte]));
        const Block* heap = block();
        return std::string_view(heap->data(), heap->size);
    }
    std::size_t size() const { return onHeap() ? block()->size : static_cast<unsigned char>(bytes[tagByte]); }
    bool empty() const { return size() == 0; }

    // A text that fits the block already held is written into it.
    void assign(std::string_view text) {
        if (onHeap()) {
            Block* heap = block();
            if (text.size() <= heap->capacity) {
                if (!text.empty()) std::memmove(heap->data(), text.data(), text.size());
                heap->size = text.size();
                return;
            }
        } else if (text.size() <= inlineCapacity) {
            // A few bytes are copied in place rather than by a call. A view
            // into these bytes starts at their start or later, so copying
            // forward reads each byte before it is overwritten.
            constexpr std::size_t fewBytes = 8;
            if (text.size() <= fewBytes) {
                for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i];
            } else {
                std::memmove(bytes, text.data(), text.size());
            }
            bytes[tagByte] = static_cast<char>(text.size());
            return;
        }
        // The new block is filled before the old one goes, as the text may
        // be a view into it.
        std::size_t capacity = text.size() + text.size() / 2;
        auto* heap = static_cast<Block*>(::operator new(sizeof(Block) + capacity));
        heap->size = text.size();
        heap->capacity = capacity;
        std::memcpy(heap->data(), text.data(), text.size());
        if (onHeap()) ::operator delete(block());
        std::memcpy(bytes, &heap, sizeof heap);
        bytes[tagByte] = heapTag;
    }

    // The decimal form of number, written where the text is kept.
    void assignDecimal(std::int32_t number) {
        constexpr std::size_t longest = 11;   // "-2147483648"
        char* out = bytes;
        if (onHeap()) {
            if (block()->capacity < longest) {
                ::operator delete(block());
                bytes[tagByte] = 0;
            } else {
                out = block()->data();
            }
        }
        std::size_t size = static_cast<std::size_t>(std::to_chars(out, out + longest, number).ptr - out);
        if (out == bytes) {
            bytes[tagByte] = static_cast<char>(size);
        } else {
            block()->size = size;
        }
    }

    // Empties the text; a block of at most keptCapacity bytes stays for
    // the next one.
    void clear(std::size_t keptCapacity = static_cast<std::size_t>(-1)) {
        if (!onHeap()) {
            bytes[tagByte] = 0;
        } else if (block()->capacity <= keptCapacity) {
            block()->size = 0;
        } else {
            ::operator delete(block());
            bytes[tagByte] = 0;
        }
    }

private:
    struct Block {
        std::size_t size;
        std::size_t capacity;
        char* data() { return reinterpret_cast<char*>(this + 1); }
        const char* data() const { return reinterpret_cast<const char*>(this + 1); }
    };
    static constexpr std::size_t tagByte = 15;
    static constexpr std::size_t inlineCapacity = 15;
    static constexpr char heapTag = static_cast<char>(0xFF);

    bool onHeap() const { return bytes[tagByte] == heapTag; }
    Block* block() const {
        Block* heap;
        std::memcpy(&heap, bytes, sizeof heap);
        return heap;
    }

    // In place: the text, and its length in the last byte. On the heap:
    // the block's address, and heapTag in the last byte.
    alignas(Block*) char bytes[16];
};

}  // namespace korven
