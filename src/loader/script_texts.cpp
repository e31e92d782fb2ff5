#include "loader/script_texts.h"

#include <algorithm>
#include <functional>

namespace korven {

namespace {

constexpr std::size_t blockSize = 4096;
// A text longer than this gets a block of its own, so that the room left
// in the current block is not thrown away for it.
constexpr std::size_t longText = blockSize / 4;

}  // namespace

std::string& ScriptTexts::adoptSource(std::string bytes) {
    return *sources.emplace_back(std::make_unique<std::string>(std::move(bytes)));
}

bool ScriptTexts::holdsInSource(std::string_view text) const {
    if (sources.empty() || text.empty()) return false;
    std::less_equal<const char*> notAfter;
    const std::string& source = *sources.back();
    return notAfter(source.data(), text.data()) && notAfter(text.data() + text.size(), source.data() + source.size());
}

RecordText ScriptTexts::viewOfSource(std::string_view text) {
    if (text.empty()) return {};
    std::string& source = *sources.back();
    return {source.data() + (text.data() - source.data()), text.size()};
}

RecordText ScriptTexts::keep(std::string_view text) {
    if (text.empty()) return {};
    if (blocks.empty()) blockRoom = 0;   // a moved-from store starts afresh
    char* copy = nullptr;
    if (text.size() > longText) {
        // Put before the current block, which stays the last one.
        auto at = blocks.empty() ? blocks.end() : blocks.end() - 1;
        copy = blocks.insert(at, std::make_unique_for_overwrite<char[]>(text.size()))->get();
    } else {
        if (blocks.empty() || blockRoom < text.size()) {
            blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
            blockRoom = blockSize;
        }
        copy = blocks.back().get() + (blockSize - blockRoom);
        blockRoom -= text.size();
    }
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
}

}  // namespace korven
