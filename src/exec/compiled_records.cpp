// The compiled forms of SET, IF, the WHILE and UNTIL tests, the DO step and
// a procedure's RETURN CODE.
//
// A form is made from the record's text when it runs for the second time. It covers the
// record only while the values it reads are integers that substitution
// would insert as single numbers; any other value, a division by zero, a
// pass limit of 0, a target or control variable not created yet, sends the
// record through its statement operation, the textual path, which raises
// what the text calls for. A record whose values keep doing so stops trying.
//
// Built with KORVEN_CHECK_FAST_PATHS, every record the form runs is also
// worked out through the textual path, and any difference aborts.
#include "exec/compiled_records.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "exec/exec_text.h"
#include "exec/record_forms.h"
#include "expr/evaluator.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "text/tokenizer.h"

#ifdef KORVEN_CHECK_FAST_PATHS
#include <cstdio>
#include <cstdlib>
#include "conditions/conditions.h"
#endif

namespace korven {

namespace {

// After this many runs in a row that its values sent to the textual path,
// a record keeps to the textual path.
constexpr std::uint8_t missesBeforeGivingUp = 16;

std::string numberText(std::int32_t value) {
    char digits[16];
    auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, static_cast<std::size_t>(written.ptr - digits));
}

// Where the operand of IF, WHILE and UNTIL starts, as their operations read
// it: after the keyword and the blanks that follow it.
std::size_t operandAfterKeyword(const Statement& statement) {
    Tokenizer scan(statement.text);
    scan.nextToken();
    scan.skipBlanks();
    return scan.cursor();
}

std::string_view operandOf(const Statement& statement, const CompiledRecord& record) {
    return std::string_view(statement.text).substr(record.operandOffset);
}

// SET NAME = value. The value is an integer expression, or a text of
// literal runs and references; the name is plain, or a text too.
bool compileSet(const Statement& statement, CompiledRecord& record) {
    Tokenizer scan(statement.text);
    scan.nextToken();
    scan.skipBlanks();
    std::string_view text = scan.text();
    std::size_t start = scan.cursor();
    if (start < text.size() && text[start] == '&') ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != '=' && text[end] != '\0' && !isBlank(text[end])) ++end;
    if (end == start) return false;
    std::string_view rawName = text.substr(start, end - start);
    scan.moveTo(end);
    scan.nextToken();
    if (!(scan.tokenText == "=" || equalsIgnoreCase(scan.tokenText, "EQ"))) return false;
    scan.skipBlanks();
    record.operandOffset = scan.cursor();
    record.name = std::string(rawName);
    std::string_view operand = operandOf(statement, record);
    bool plainName = true;
    for (char c : rawName) {
        if (c == '&' || byteOf(c) >= 0x80) plainName = false;
    }
    if (plainName) {
        std::optional<BoundReference> target = bindableName(rawName);
        if (target && target->kind == BoundReference::Kind::Variable) {
            record.expression = CompiledExpression::compile(operand);
            record.variable = std::move(*target);
            if (record.expression) return true;
        }
    } else {
        record.nameText = CompiledText::compile(rawName, Evaluate::No);
        if (!record.nameText) return false;
    }
    record.valueText = CompiledText::compile(operand, Evaluate::Yes);
    return record.valueText.has_value();
}

// RETURN CODE expression, as a procedure's RETURN reads it.
bool compileReturn(const Statement& statement, CompiledRecord& record) {
    if (statement.mode<ReturnMode>() != ReturnMode::FromProcedure) return false;
    Tokenizer scan(statement.text);
    scan.nextToken();
    scan.skipBlanks();
    if (scan.atEnd()) return false;
    scan.nextToken();
    if (!equalsIgnoreCase(scan.tokenText, "CODE")) return false;
    record.operandOffset = scan.cursor();
    record.expression = CompiledExpression::compile(operandOf(statement, record));
    return record.expression.has_value();
}

bool compileRecord(const Statement& statement, CompiledRecord& record) {
    switch (statement.type) {
    case StatementType::Return:
        return compileReturn(statement, record);
    case StatementType::Set:
        return compileSet(statement, record);
    case StatementType::If:
    case StatementType::WhileTest:
    case StatementType::UntilTest:
        record.operandOffset = operandAfterKeyword(statement);
        record.expression = CompiledExpression::compile(operandOf(statement, record));
        return record.expression.has_value();
    case StatementType::DoIteration: {
        std::optional<BoundReference> control = bindableName(statement.text);
        if (!control || control->kind != BoundReference::Kind::Variable) return false;
        record.variable = std::move(*control);
        return true;
    }
    default:
        return false;
    }
}

CompiledRecord* compileForm(Statement& statement) {
    if (!statement.ranBefore) {
        statement.ranBefore = true;
        return nullptr;
    }
    CompiledRecord& record = recordForms(statement).compiled;
    if (record.state == CompiledRecord::State::Untried || record.capitalized != statement.capitalized) {
        record = CompiledRecord{};
        record.capitalized = statement.capitalized;
        record.state = compileRecord(statement, record) ? CompiledRecord::State::Compiled
                                                        : CompiledRecord::State::Refused;
    }
    return record.state == CompiledRecord::State::Compiled ? &record : nullptr;
}

CompiledRecord* compiledFormOf(Statement& statement) {
    if (RecordForms* forms = statement.forms.forms.get()) {
        CompiledRecord& record = forms->compiled;
        if (record.state == CompiledRecord::State::Compiled && record.capitalized == statement.capitalized) {
            return &record;
        }
    }
    return compileForm(statement);
}

std::nullopt_t miss(CompiledRecord& record) {
    if (++record.missesInARow >= missesBeforeGivingUp) record.state = CompiledRecord::State::Refused;
    return std::nullopt;
}

// ---- The check against the textual path ---------------------------------

#ifdef KORVEN_CHECK_FAST_PATHS
[[noreturn]] void reportDifference(const Statement& statement, std::string_view compiled, std::string_view textual) {
    std::fprintf(stderr, "korven: compiled and textual paths differ at statement %d (%.*s): %.*s against %.*s\n",
                 statement.number, static_cast<int>(statement.text.size()), statement.text.data(),
                 static_cast<int>(compiled.size()), compiled.data(), static_cast<int>(textual.size()),
                 textual.data());
    std::abort();
}

// The operand substituted and evaluated as the statement operation does;
// an error there is a difference too.
void checkAgainstTextualValue(Interpreter& in, const Statement& statement, std::string_view operand,
                              std::string_view compiled) {
    std::string textual;
    try {
        textual = substitute(in, operand, Evaluate::Yes);
    } catch (const ConditionRaised& raised) {
        reportDifference(statement, compiled, "condition code " + std::to_string(raised.code));
    }
    if (statement.type == StatementType::Set && !in.options.asis) upperCaseInPlace(textual);
    if (textual != compiled) reportDifference(statement, compiled, textual);
}

#endif

// ---- Running -------------------------------------------------------------

// SET of a text, assigned by name as the statement operation does; a name
// that comes out as LASTCC or MAXCC takes the operation's own rules.
[[gnu::noinline]] CompiledFlow runSetText(Interpreter& in, Statement& statement, CompiledRecord& record) {
    const std::string* name = &record.name;
    if (record.nameText) {
        if (!record.nameText->substitute(in, record.nameBuffer)) return miss(record);
        name = &record.nameBuffer;
    }
    if (equalsIgnoreCase(*name, "lastcc") || equalsIgnoreCase(*name, "maxcc")) return miss(record);
    if (!record.valueText->substitute(in, record.valueBuffer)) return miss(record);
    record.missesInARow = 0;
    std::string& value = record.valueBuffer;
    if (!in.options.asis) upperCaseInPlace(value);
#ifdef KORVEN_CHECK_FAST_PATHS
    if (record.nameText) {
        std::string textualName = substitute(in, record.name, Evaluate::No);
        if (textualName != *name) reportDifference(statement, *name, textualName);
    }
    checkAgainstTextualValue(in, statement, operandOf(statement, record), value);
#endif
    (void)statement;
    if (in.options.conlist) in.write(traceLine("SET ", *name, "=" + value));
    // A plain target name reaches the variable it was bound to while the
    // store's names stay as they were.
    Variable* target = record.nameText || record.variable.name.empty() ? nullptr : record.variable.bind(in.store, in.expr.parameterBindings);
    if (target) {
        assignText(*target, value);
    } else {
        assignVariable(in, *name, value);
    }
    return Flow::advance();
}

// The CONLIST lines of the integer forms, built out of line, so that the
// records that write none pay nothing for them.
[[gnu::noinline]] void traceSet(Interpreter& in, const std::string& name, Variable& target) {
    in.write(traceLine("SET ", name, "=" + std::string(variableText(target))));
}

[[gnu::noinline]] void traceCondition(Interpreter& in, std::string_view traceWord, std::int32_t value) {
    in.write(traceLine(traceWord, numberText(value)));
}

[[gnu::noinline]] void traceStep(Interpreter& in, const Statement& step, Variable& control) {
    in.write(traceLine(step.text, "=", variableText(control)));
}

CompiledFlow runSet(Interpreter& in, Statement& statement, CompiledRecord& record) {
    if (record.valueText) return runSetText(in, statement, record);
    ComputedNumber value = record.expression->evaluate(in);
    if (!value) return miss(record);
    Variable* target = record.variable.bind(in.store, in.expr.parameterBindings);
    if (!target) return miss(record);
    record.missesInARow = 0;
#ifdef KORVEN_CHECK_FAST_PATHS
    checkAgainstTextualValue(in, statement, operandOf(statement, record), numberText(*value));
#endif
    assignNumber(*target, *value);
    if (in.options.conlist) traceSet(in, record.variable.name, *target);
    (void)statement;
    return Flow::advance();
}

// IF, WHILE and UNTIL: whether the condition holds, or nullopt.
std::optional<bool> condition(Interpreter& in, Statement& statement, CompiledRecord& record,
                              std::string_view traceWord) {
    ComputedNumber value = record.expression->evaluate(in);
    if (!value) return miss(record);
    record.missesInARow = 0;
#ifdef KORVEN_CHECK_FAST_PATHS
    checkAgainstTextualValue(in, statement, operandOf(statement, record), numberText(*value));
#endif
    if (in.options.conlist) traceCondition(in, traceWord, *value);
    (void)statement;
    return *value == 1;
}

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool passedLimit(std::int32_t value, std::int32_t limit, std::int32_t increment) {
    return increment >= 0 ? value > limit : value < limit;
}

CompiledFlow runDoStep(Interpreter& in, Statement& step, CompiledRecord& record) {
    Variable* control = record.variable.bind(in.store, in.expr.parameterBindings);
    if (!control) return miss(record);
    record.missesInARow = 0;
    // Text that is no number counts from its leading digits.
    std::int32_t current = control->numberState == NumberState::Integer || numberStateOf(*control) == NumberState::Integer
                              ? control->number
                              : toInteger(variableText(*control));
    std::int32_t value = wrappingAdd(current, step.increment);
#ifdef KORVEN_CHECK_FAST_PATHS
    std::string textual = std::to_string(wrappingAdd(toInteger(lookupVariable(in, step.text)), step.increment));
    if (textual != numberText(value)) reportDifference(step, numberText(value), textual);
#endif
    assignNumber(*control, value);
    if (in.options.conlist) traceStep(in, step, *control);
    if (passedLimit(value, step.limit, step.increment)) return Flow::continueAt(step.target);
    return Flow::advance();
}

}  // namespace

std::string substituteOperand(Interpreter& in, std::string_view operand, Evaluate evaluate) {
    if (in.exec.currentStatement == noStatement || in.exec.scanLimit <= 0) {
        return substitute(in, operand, evaluate);
    }
    Statement& statement = in.statement(in.exec.currentStatement);
    std::string_view text = statement.text;
    // Only a view into the record's own text can be compiled with it.
    if (operand.data() < text.data() || operand.data() + operand.size() > text.data() + text.size()) {
        return substitute(in, operand, evaluate);
    }
    if (!statement.ranBefore) {
        statement.ranBefore = true;
        return substitute(in, operand, evaluate);
    }
    CompiledOperand& compiled = recordForms(statement).operand;
    auto offset = static_cast<std::size_t>(operand.data() - text.data());
    if (compiled.state == CompiledRecord::State::Untried || compiled.capitalized != statement.capitalized ||
        compiled.offset != offset) {
        compiled = CompiledOperand{};
        compiled.capitalized = statement.capitalized;
        compiled.offset = offset;
        compiled.text = CompiledText::compile(operand, evaluate);
        compiled.state = compiled.text ? CompiledRecord::State::Compiled : CompiledRecord::State::Refused;
    }
    if (compiled.state != CompiledRecord::State::Compiled) return substitute(in, operand, evaluate);
    std::string result;
    if (!compiled.text->substitute(in, result)) {
        if (++compiled.missesInARow >= missesBeforeGivingUp) compiled.state = CompiledRecord::State::Refused;
        return substitute(in, operand, evaluate);
    }
    compiled.missesInARow = 0;
#ifdef KORVEN_CHECK_FAST_PATHS
    std::string textual = substitute(in, operand, evaluate);
    if (textual != result) reportDifference(statement, result, textual);
#endif
    return result;
}

CompiledFlow runCompiledRecord(Interpreter& in, Statement& statement) {
    // With no pass allowed, substitution leaves every reference as written.
    if (in.exec.scanLimit <= 0) return std::nullopt;
    CompiledRecord* record = compiledFormOf(statement);
    if (!record) return std::nullopt;
    switch (statement.type) {
    case StatementType::Set:
        return runSet(in, statement, *record);
    case StatementType::If: {
        std::optional<bool> holds = condition(in, statement, *record, "IF ");
        if (!holds) return std::nullopt;
        //   If  Jump->A  THEN-clause...
        // The jump runs nothing of its own: the condition picks where it
        // or the clause leads.
        StatementIndex jump = statement.next;
        if (jump == noStatement) return Flow::advance();
        const Statement& jumpRecord = in.statement(jump);
        if (*holds) return Flow::continueAt(jumpRecord.next);
        // A jump out of the run is left to the cycle, which takes a
        // pending attention there.
        if (jumpRecord.type != StatementType::Jump || jumpRecord.target >= in.script.statementList.size()) {
            return Flow::advance();
        }
        return Flow::continueAt(jumpRecord.target);
    }
    case StatementType::WhileTest:
    case StatementType::UntilTest: {
        bool whileTest = statement.type == StatementType::WhileTest;
        std::optional<bool> holds = condition(in, statement, *record, whileTest ? "WHILE " : "UNTIL ");
        if (!holds) return std::nullopt;
        if (*holds) return Flow::advance();
        return Flow::continueAt(statement.target);
    }
    case StatementType::DoIteration:
        return runDoStep(in, statement, *record);
    case StatementType::Return: {
        // The run is over before the operand is read.
        in.exec.errorPosition = ErrorPosition::RunEnded;
        ComputedNumber value = record->expression->evaluate(in);
        if (!value) return miss(*record);
        record->missesInARow = 0;
#ifdef KORVEN_CHECK_FAST_PATHS
        checkAgainstTextualValue(in, statement, operandOf(statement, *record), numberText(*value));
#endif
        in.codes.lastcc = static_cast<std::int16_t>(*value);
        return Flow::endRun();
    }
    default:
        return std::nullopt;
    }
}

}  // namespace korven
