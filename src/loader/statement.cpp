#include "loader/statement.h"

namespace korven {

std::string upperCased(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = foldedLetter(c);
    return result;
}

const Label* Script::findLabel(std::string_view name) const {
    auto found = labelIndex.find(name);
    return found == labelIndex.end() ? nullptr : &labelList[found->second];
}

}  // namespace korven
