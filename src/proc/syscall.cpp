// SYSCALL: runs an internal procedure of the loaded script in a scope of
// its own, on the same statement list, from the procedure's label.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conditions/conditions.h"
#include "exec/compiled_records.h"
#include "exec/executor.h"
#include "exec/record_forms.h"
#include "expr/variable_store.h"
#include "expr/substitution.h"
#include "interpreter.h"
#include "proc/call_frame.h"
#include "proc/proc_statements.h"
#include "text/char_classes.h"

#ifdef KORVEN_CHECK_FAST_PATHS
#include <cstdio>
#include <cstdlib>
#endif

namespace korven {

namespace {

// Puts the caller back however the procedure's run is left.
class ProcedureCall {
public:
    explicit ProcedureCall(Interpreter& in)
        : in(in), frame(frameAtDepth(in, ownFrame)), outerCaller(in.store.callerVariables),
          outerMirrors(in.exec.callerMirrors) {
        saveCallFrame(in, frame);
        in.store.callerVariables = &frame.localVariables;
        in.exec.callerMirrors = &frame.mirrors;
        ++in.exec.procedureDepth;
    }
    ~ProcedureCall() {
        --in.exec.procedureDepth;
        in.store.callerVariables = outerCaller;
        in.exec.callerMirrors = outerMirrors;
        restoreCallFrame(in, frame);
    }
    ProcedureCall(const ProcedureCall&) = delete;
    ProcedureCall& operator=(const ProcedureCall&) = delete;

private:
    // Calls nested deeper than this take a frame of their own each.
    static constexpr std::size_t keptFrames = 16;
    static CallFrame& frameAtDepth(Interpreter& in, std::unique_ptr<CallFrame>& own) {
        auto depth = static_cast<std::size_t>(in.exec.procedureDepth);
        if (depth >= keptFrames) {
            own = std::make_unique<CallFrame>();
            return *own;
        }
        while (in.callFrames.size() <= depth) {
            in.callFrames.push_back(std::make_unique<CallFrame>());
            in.callFrames.back()->kept = true;
        }
        return *in.callFrames[depth];
    }

    Interpreter& in;
    std::unique_ptr<CallFrame> ownFrame;
    CallFrame& frame;
    VariableTable* outerCaller;
    KeptMirrors* outerMirrors;
};

// Procedures of the top-level script reach its GLOBAL variables by name.
// The declarations are complete once the script is loaded, so aliases of
// the same size are already the declarations.
void exposeTopLevelGlobals(Interpreter& in) {
    if (in.exec.nestingLevel != 0) return;
    if (in.store.globalAliases.size() == in.store.globalDeclarations.size()) return;
    in.store.globalAliases = in.store.globalDeclarations;
    in.store.namesChanged();
}

// ---- The compiled call ------------------------------------------------------

// After this many runs in a row that its values sent to the textual path,
// a call keeps to the textual path.
constexpr std::uint8_t missesBeforeGivingUp = 16;

// Where the operand starts: after the keyword and the one character that
// follows it (normally the separating blank; nothing when the text ends).
std::size_t operandStartAfter(const Tokenizer& scan) {
    return scan.cursor() < scan.text().size() ? scan.cursor() + 1 : scan.text().size();
}

// A call whose procedure name is written out before a blank (or the end),
// so that no value can change which label it names. The labels of a
// script stay as loaded, so the first label of that name is found once.
bool compileCall(const Script& script, std::string_view text, CompiledCall& call) {
    Tokenizer keyword(text);
    keyword.nextToken();
    call.operandStart = operandStartAfter(keyword);
    std::string_view operand = text.substr(call.operandStart);
    Tokenizer scan(operand);
    scan.nextToken();
    if (scan.tokenKind == TokenKind::EndOfText || scan.tokenKind == TokenKind::VariableRef) return false;
    for (char c : scan.tokenText) {
        if (c == '&' || byteOf(c) >= 0x80) return false;
    }
    if (scan.cursor() < operand.size() && !isBlank(operand[scan.cursor()])) return false;
    const Label* label = script.findLabel(scan.tokenText);
    if (!label) return false;
    call.start = label->statement;
    scan.skipBlanks();
    std::string_view parameters = scan.rest();
    call.parameters = CompiledText::compile(parameters, Evaluate::No);
    if (parameters.size() > 1 && parameters[0] == '&') {
        std::string_view name = parameters.substr(1);
        bool plainName = isNameStart(name[0]);
        for (char c : name) plainName = plainName && isNameChar(c);
        std::optional<BoundReference> source = plainName ? bindableName(name) : std::nullopt;
        if (source && source->kind == BoundReference::Kind::Variable) call.integerSource = std::move(source);
    }
    return call.parameters.has_value();
}

// The variable the parameters of the call are one reference to, where it
// holds an integer; nullptr otherwise. The reference takes one pass, which
// a compiled call always has.
Variable* integerVariable(Interpreter& in, CompiledCall& call) {
    if (!call.integerSource) return nullptr;
    Variable* source = call.integerSource->bind(in);
    if (!source || !source->hasValue || numberStateOf(*source) != NumberState::Integer) return nullptr;
    return source;
}

#ifdef KORVEN_CHECK_FAST_PATHS
void checkAgainstTextualCall(Interpreter& in, std::string_view operand, StatementIndex start,
                             const std::string& parameters) {
    std::string substituted = substitute(in, operand, Evaluate::No);
    Tokenizer scan(substituted);
    scan.nextToken();
    const Label* label = in.script.findLabel(scan.tokenText);
    scan.skipBlanks();
    if (label && label->statement == start && scan.rest() == parameters) return;
    const Statement& statement = in.statement(in.exec.currentStatement);
    std::fprintf(stderr, "korven: compiled and textual calls differ at statement %d (%.*s): [%s] against [%.*s]\n",
                 statement.number, static_cast<int>(statement.text.size()), statement.text.data(),
                 parameters.c_str(), static_cast<int>(substituted.size()), substituted.data());
    std::abort();
}
#endif

// What a call hands the PROC of its procedure: the parameter string, and
// the integer it reads as where the call knows that without reading the
// text. Where textOwed, the string is not written: it is the integer's
// decimal form.
struct HandedParameters {
    const std::string* text = nullptr;
    bool numberKnown = false;
    bool textOwed = false;
    std::int32_t number = 0;
};

// The record's compiled call with what it hands over, the parameter
// string substituted into its buffer where it is written, or nullptr when
// the call takes the textual path. A traced call writes the whole operand
// as substituted, so it takes that path.
CompiledCall* compiledCall(Interpreter& in, Statement& statement, HandedParameters& handed) {
    if (in.options.conlist || in.options.list || in.exec.scanLimit <= 0) return nullptr;
    // The first run goes through substituteOperand, which marks the record.
    if (!statement.ranBefore) return nullptr;
    CompiledCall& call = recordForms(statement).call;
    if (call.state == CompiledRecord::State::Untried || call.capitalized != statement.capitalized) {
        call = CompiledCall{};
        call.capitalized = statement.capitalized;
        call.state = compileCall(in.script, statement.text, call) ? CompiledRecord::State::Compiled
                                                                  : CompiledRecord::State::Refused;
    }
    if (call.state != CompiledRecord::State::Compiled) return nullptr;
    std::string& parameters = call.parameterBuffer;
    handed.text = &parameters;
    // An integer's text has no byte a pass would act on and no blank: it is
    // the parameter string as it is, and its number goes with it.
    if (Variable* source = integerVariable(in, call)) {
        // A text it owes is the number's decimal form, which the procedure
        // is owed in turn: no text is written for the call.
        handed.textOwed = source->textOwed;
        if (!handed.textOwed) parameters.assign(source->value.view());
        handed.numberKnown = true;
        handed.number = source->number;
#ifdef KORVEN_CHECK_FAST_PATHS
        checkAgainstTextualCall(in, std::string_view(statement.text).substr(call.operandStart), call.start,
                                handed.textOwed ? std::to_string(handed.number) : parameters);
#endif
        return &call;
    }
    if (!call.parameters->substitute(in, parameters)) {
        if (++call.missesInARow >= missesBeforeGivingUp) call.state = CompiledRecord::State::Refused;
        return nullptr;
    }
    call.missesInARow = 0;
    // Blanks a value brings to the front are skipped as those after the name.
    std::size_t leading = 0;
    while (leading < parameters.size() && isBlank(parameters[leading])) ++leading;
    parameters.erase(0, leading);
#ifdef KORVEN_CHECK_FAST_PATHS
    checkAgainstTextualCall(in, std::string_view(statement.text).substr(call.operandStart), call.start, parameters);
#endif
    return &call;
}

// Runs the procedure from start with the parameters handed over, whose
// string is copied into parameterText: the text and its room stay for the
// next call, and parameterText keeps its room too. A text owed stays owed.
Flow callProcedure(Interpreter& in, StatementIndex start, const HandedParameters& handed) {
    if (in.exec.procedureDepth >= maxProcedureDepth) raiseCondition(in, 16, Message::NotEnoughMemory);
    exposeTopLevelGlobals(in);
    {
        ProcedureCall call(in);
        in.exec.parameterTextOwed = handed.textOwed;
        if (!handed.textOwed) in.exec.parameterText.assign(*handed.text);
        if (handed.numberKnown) {
            in.exec.parameterNumber = handed.number;
        } else {
            in.exec.parameterNumber.reset();
        }
        in.codes.lastcc = static_cast<std::int16_t>(runScript(in, start));
    }
    // The procedure ended by EXIT or by an error that ends its callers.
    if (in.exec.quitRequested || in.exec.exitRequested) return Flow::endRun();
    return completeCommand(in);
}

}  // namespace

CompiledFlow runCompiledCall(Interpreter& in, Statement& statement) {
    HandedParameters handed;
    CompiledCall* call = compiledCall(in, statement, handed);
    if (!call) return std::nullopt;
    return callProcedure(in, call->start, handed);
}

Flow executeSyscall(Interpreter& in, Tokenizer& scan) {
    std::string_view operandText = scan.text().substr(operandStartAfter(scan));
    std::string operand = substituteOperand(in, operandText, Evaluate::No);
    if (in.options.conlist || in.options.list) in.write("SYSCALL " + operand + "\n");
    Tokenizer operandScan(operand);
    operandScan.nextToken();
    const Label* label = in.script.findLabel(operandScan.tokenText);
    if (!label) raiseCondition(in, 508, Message::SyscallUndefinedProcedure);
    operandScan.skipBlanks();
    std::string parameters(operandScan.rest());
    return callProcedure(in, label->statement, HandedParameters{&parameters});
}

}  // namespace korven
