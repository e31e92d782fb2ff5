// PROC binding of any declaration line to any parameter string. A switch
// byte chooses prompting and ASIS; then come the declaration and the
// parameter string, each ended by a line feed, and the console lines that
// answer prompts.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "conditions/conditions.h"
#include "fuzz_support.h"
#include "interpreter.h"
#include "platform/fake_platform.h"
#include "proc/proc_statements.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korven::fuzzing::MemoryBudget budget;
    korven::fuzzing::InputParts input(data, size);
    std::uint8_t switches = input.takeByte();
    std::string declaration(input.takeLine());
    std::string parameters(input.takeLine());

    korven::FakePlatform platform;
    korven::Interpreter in(platform);
    for (std::string_view answers = input.remainder(); !answers.empty();) {
        std::size_t end = answers.find('\n');
        platform.inputLines.emplace_back(answers.substr(0, end));
        answers.remove_prefix(end == std::string_view::npos ? answers.size() : end + 1);
    }
    in.options.asis = (switches & 1) != 0;
    in.options.noprompt = (switches & 4) != 0;

    korven::Statement proc;
    proc.type = korven::StatementType::Proc;
    proc.number = 1;
    proc.text = in.script.texts.keep("PROC " + declaration);
    proc.setMode((switches & 2) ? korven::ProcMode::ScriptParameters : korven::ProcMode::Procedure);
    if (!in.options.asis) {
        for (char& c : proc.text) c = korven::toUpperAscii(c);
        proc.capitalized = true;
    }
    in.script.statementList = {proc};
    in.script.head = 0;
    in.exec.currentStatement = 0;
    in.exec.parameterText = parameters;
    try {
        korven::Tokenizer scan(in.statement(0).text);
        scan.nextToken();
        korven::bindProcParameters(in, scan);
    } catch (const korven::ConditionRaised&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
