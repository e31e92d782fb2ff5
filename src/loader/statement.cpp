#include "loader/statement.h"

namespace korven {

std::string upperCased(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

const Label* Script::findLabel(std::string_view name) const {
    auto found = labelIndex.find(upperCased(name));
    return found == labelIndex.end() ? nullptr : &labelList[found->second];
}

}  // namespace korven
