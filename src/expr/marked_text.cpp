/*
 * Builds ProtectedBlocks and recognises them again: the length written into the header lets a
 * reader find the end without scanning the content.
 */
#include "expr/marked_text.h"

namespace korven {

namespace {

bool isHeaderByte(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x80 && b < 0xC0;
}

}  // namespace

std::size_t markedBlockSize(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text[pos] != blockStart) return 0;
    // Ensures the whole header can be read below.
    if (text.size() - pos < blockHeaderSize + 1) return 0;
    if (static_cast<unsigned char>(text[pos + 1]) != 0x80 + protectedKind) return 0;
    std::size_t length = 0;
    // The most significant digit stands last, so reading runs backwards.
    for (std::size_t i = blockLengthDigits; i-- > 0;) {
        char digit = text[pos + 2 + i];
        if (!isHeaderByte(digit)) return 0;
        length = (length << 6) | (static_cast<unsigned char>(digit) - 0x80);
    }
    // Checked before the end byte is read, which keeps that index inside text.
    if (length < blockHeaderSize + 1 || length > text.size() - pos) return 0;
    if (text[pos + length - 1] != blockEnd) return 0;
    return length;
}

// content must not view out, whose growth may move its bytes.
void appendProtectedBlock(std::string& out, std::string_view content) {
    std::size_t length = blockHeaderSize + content.size() + 1;
    out.push_back(blockStart);
    out.push_back(static_cast<char>(0x80 + protectedKind));
    for (std::size_t i = 0; i < blockLengthDigits; ++i) {
        // 100 content bytes give length 109, so the digits start 0xAD, 0x81.
        out.push_back(static_cast<char>(0x80 + ((length >> (6 * i)) & 0x3F)));
    }
    out.append(content);
    out.push_back(blockEnd);
}

}  // namespace korven
