// Any bytes as a script file: the loader reports what it cannot build and
// leaves a statement list whose every link and label lies inside it.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "fuzz_support.h"
#include "interpreter.h"
#include "loader/loader.h"
#include "platform/fake_platform.h"

namespace {

void requireSoundRecords(const korven::Interpreter& in) {
    using korven::fuzzing::require;
    const auto& list = in.script.statementList;
    auto inside = [&](korven::StatementIndex index) { return index == korven::noStatement || index < list.size(); };
    require(inside(in.script.head), "head inside the list");
    for (const korven::Statement& statement : list) {
        require(inside(statement.next) && inside(statement.target), "links inside the list");
        require(statement.type != korven::StatementType::IfMarker, "no IfMarker left");
    }
    for (const korven::Label& label : in.script.labelList) require(label.statement < list.size(), "label inside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korven::fuzzing::MemoryBudget budget;
    korven::FakePlatform platform;
    korven::Interpreter in(platform);
    try {
        korven::loadScriptText(in, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::bad_alloc&) {
        return 0;   // the driver's to report
    }
    requireSoundRecords(in);
    return 0;
}
