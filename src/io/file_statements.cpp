// OPENFILE, GETFILE, PUTFILE and CLOSFILE: sequential text files on the
// allocations of ALLOC. The record exchanged is the variable named like the
// file.
#include <new>
#include <string>

#include "conditions/conditions.h"
#include "exec/record_forms.h"
#include "expr/compiled_expression.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "io/dataset_streams.h"
#include "io/io_statements.h"
#include "io/operands.h"

namespace korven {

namespace {

// The record being run, when scan reads its own text.
Statement* recordOf(Interpreter& in, const Tokenizer& scan) {
    StatementIndex current = in.exec.currentStatement;
    if (current >= in.script.statementList.size()) return nullptr;
    Statement& record = in.statement(current);
    return scan.text().data() == record.text.data() && scan.text().size() == record.text.size() ? &record : nullptr;
}

// Reads where a record's operand and file name stand, when the operand
// needs no pass and names a file as the checks below want it; any other
// operand goes through them each time.
void readFileOperand(FileOperand& form, const Statement& record, const Tokenizer& scan) {
    form = FileOperand{};
    form.capitalized = record.capitalized;
    form.state = FileOperand::State::Substituted;
    std::string_view operand = operandAfterAmpersand(scan.rest());
    if (operandNeedsPass(operand, Evaluate::Yes)) return;
    Tokenizer names(operand);
    names.nextToken();
    if (names.tokenKind == TokenKind::EndOfText || names.tokenText.empty() ||
        names.tokenText.size() > maxFileNameLength) {
        return;
    }
    const char* text = record.text.data();
    form.state = FileOperand::State::Direct;
    form.operandStart = static_cast<std::size_t>(operand.data() - text);
    form.nameStart = static_cast<std::size_t>(names.tokenText.data() - text);
    form.nameLength = names.tokenText.size();
    form.restStart = form.operandStart + names.cursor();
}

// The common beginning for an operand read before: the allocation is
// looked up again only when the allocation list has changed.
FileAllocation& directFile(Interpreter& in, const Statement& record, FileOperand& form, std::string_view keyword,
                           int notAllocatedCode, std::string* rest) {
    std::string_view text = record.text;
    echoIfConlist(in, keyword, text.substr(form.operandStart));
    if (form.allocationsVersion != in.allocations.version()) {
        form.file = in.allocations.findAllocation(text.substr(form.nameStart, form.nameLength));
        form.allocationsVersion = in.allocations.version();
    }
    if (!form.file) raiseCondition(in, notAllocatedCode, Message::FileNotAllocated);
    if (rest) *rest = text.substr(form.restStart);
    return *form.file;
}

// The common beginning of the four statements: the operand substituted and
// evaluated, the file name read and looked up. rest receives what follows
// the file name.
FileAllocation& allocatedFile(Interpreter& in, Tokenizer& scan, std::string_view keyword, int notAllocatedCode,
                              std::string* rest = nullptr) {
    if (Statement* record = recordOf(in, scan)) {
        FileOperand& form = recordForms(*record).fileOperand;
        if (form.state == FileOperand::State::Untried || form.capitalized != record->capitalized) {
            readFileOperand(form, *record, scan);
        }
        if (form.state == FileOperand::State::Direct) return directFile(in, *record, form, keyword, notAllocatedCode, rest);
    }
    // Without a pass the operand is the statement's own text, already in
    // capitals unless ASIS is on: a file statement in a loop copies nothing.
    std::string_view operand = operandAfterAmpersand(scan.rest());
    std::string substituted;
    if (operandNeedsPass(operand, Evaluate::Yes)) {
        substituted = applyCaseRule(in, substitute(in, operand, Evaluate::Yes));
        operand = substituted;
    }
    echoIfConlist(in, keyword, operand);
    Tokenizer names(operand);
    names.nextToken();
    if (names.tokenKind == TokenKind::EndOfText || names.tokenText.empty()) raiseCondition(in, 332, Message::MissingArgument);
    if (names.tokenText.size() > maxFileNameLength) raiseCondition(in, 332, Message::InvalidFileName);
    FileAllocation* file = in.allocations.findAllocation(names.tokenText);
    if (!file) raiseCondition(in, notAllocatedCode, Message::FileNotAllocated);
    if (rest) *rest = names.rest();
    return *file;
}

// The variable named like the file when it exists and is an ordinary one.
Variable* boundRecordVariable(Interpreter& in, FileAllocation& file) {
    if (!file.recordVariableRead) {
        file.recordVariable = bindableName(file.name);
        file.recordVariableRead = true;
    }
    if (!file.recordVariable || file.recordVariable->kind != BoundReference::Kind::Variable) return nullptr;
    return file.recordVariable->bind(in);
}

Direction directionOf(Interpreter& in, const std::string& words) {
    std::string upper = upperCased(words);
    Tokenizer scan(upper);
    scan.nextToken();
    if (scan.tokenKind == TokenKind::EndOfText || scan.tokenText == "INPUT") return Direction::Input;
    if (scan.tokenText == "OUTPUT") return Direction::Output;
    if (scan.tokenText == "UPDATE") return Direction::Update;
    raiseCondition(in, 568, Message::UnknownKeyword);
}

std::unique_ptr<InputFile> openDataset(Interpreter& in, const std::string& datasetName) {
    auto path = existingDataset(in, datasetName);
    return path ? in.platform.openInput(*path) : nullptr;
}

// Every data set of a concatenation opens at OPENFILE, so a missing one is
// reported there and not as an early end of file.
std::unique_ptr<InputFile> openConcatenation(Interpreter& in, const FileAllocation& file) {
    std::vector<std::unique_ptr<InputFile>> parts;
    parts.push_back(openDataset(in, file.datasetName));
    for (const std::string& datasetName : file.concatenation) parts.push_back(openDataset(in, datasetName));
    for (const auto& part : parts) {
        if (!part) return nullptr;
    }
    return concatenatedInput(std::move(parts));
}

// The file is read as it is and rewritten beside itself; only CLOSFILE
// puts the rewritten file in its place.
void openForUpdate(Interpreter& in, FileAllocation& file) {
    bool plainFile = !file.terminal && !file.dummy && file.concatenation.empty();
    auto path = plainFile ? existingDataset(in, file.datasetName) : std::nullopt;
    if (path) file.input = in.platform.openInput(*path);
    if (file.input) file.output = in.platform.openReplacement(*path);
    if (!file.output) {
        file.input.reset();
        raiseCondition(in, 348, Message::FileDidNotOpen);
    }
    file.updateRecordHeld = false;
    file.mayReplaceRecord = false;
}

void openStream(Interpreter& in, FileAllocation& file) {
    if (file.direction == Direction::Update) return openForUpdate(in, file);
    if (file.terminal) {
        if (file.direction == Direction::Input) file.input = terminalInput(in.platform);
        else file.output = terminalOutput(in.platform);
        return;
    }
    if (file.dummy) {
        if (file.direction == Direction::Input) file.input = emptyInput();
        else file.output = discardingOutput();
        return;
    }
    if (file.direction == Direction::Input) {
        file.input = file.concatenation.empty() ? openDataset(in, file.datasetName) : openConcatenation(in, file);
        if (!file.input) raiseCondition(in, 348, Message::FileDidNotOpen);
        return;
    }
    auto mode = file.disposition == Disposition::Mod ? Platform::WriteMode::Append : Platform::WriteMode::Truncate;
    file.output = in.platform.openOutput(datasetForOutput(in, file.datasetName), mode);
    if (!file.output) raiseCondition(in, 348, Message::FileDidNotOpen);
}

}  // namespace

Flow executeOpenFile(Interpreter& in, Tokenizer& scan) {
    std::string rest;
    FileAllocation& file = allocatedFile(in, scan, "OPENFILE", 348, &rest);
    Direction direction = directionOf(in, rest);
    // Opening again starts afresh: the earlier stream is closed (and what
    // it wrote kept, an update put in place), never left behind unreachable.
    if (!file.closeStream()) raiseCondition(in, 568, Message::FileDidNotClose);
    file.direction = direction;
    openStream(in, file);
    file.open = true;
    return Flow::advance();
}

Flow executeCloseFile(Interpreter& in, Tokenizer& scan) {
    FileAllocation& file = allocatedFile(in, scan, "CLOSFILE", 368);
    if (!file.open) raiseCondition(in, 368, Message::FileNotOpen);
    bool closed = file.direction == Direction::Update ? file.finishUpdate()
                  : file.input          ? file.input->close()
                                        : file.output->close();
    // Closed either way: a failed close is reported once, not again when
    // the run ends.
    file.closeStream();
    if (!closed) raiseCondition(in, 568, Message::FileDidNotClose);
    return Flow::advance();
}

Flow executeGetFile(Interpreter& in, Tokenizer& scan) {
    FileAllocation& file = allocatedFile(in, scan, "GETFILE", 348);
    if (!file.open) raiseCondition(in, 352, Message::FileNotOpen);
    if (file.direction == Direction::Output) raiseCondition(in, 408, Message::ReadFromOutputFile);
    if (file.direction == Direction::Update && !file.writeHeldRecord()) raiseCondition(in, 568, Message::PutfileError);
    // The line buffer lives with the file, so a loop over a large file does
    // not allocate one per line.
    bool read = false;
    try {
        read = file.input->readLine(file.lineBuffer);
    } catch (const std::bad_alloc&) {
        // A line too long to hold, as the platform caps them.
        raiseCondition(in, 16, Message::NotEnoughMemory);
    }
    if (!read) raiseCondition(in, 400, Message::EndOfFile);
    if (Variable* variable = boundRecordVariable(in, file)) {
        assignText(*variable, file.lineBuffer);
    } else {
        assignVariable(in, file.name, file.lineBuffer);
    }
    if (file.direction == Direction::Update) {
        file.updateRecord = file.lineBuffer;
        file.updateRecordHeld = true;
        file.mayReplaceRecord = true;
    }
    return Flow::advance();
}

Flow executePutFile(Interpreter& in, Tokenizer& scan) {
    FileAllocation& file = allocatedFile(in, scan, "PUTFILE", 348);
    if (!file.open) raiseCondition(in, 352, Message::FileNotOpen);
    if (file.direction == Direction::Input) raiseCondition(in, 404, Message::WriteToInputFile);
    std::string scratch;
    Variable* variable = boundRecordVariable(in, file);
    std::string_view record = variable ? valueText(*variable) : variableValue(in, file.name, scratch);
    if (file.direction == Direction::Update) {
        // PUTFILE replaces the record read last, once.
        if (!file.mayReplaceRecord) raiseCondition(in, 568, Message::PutfileError);
        file.updateRecord.assign(record);
        file.mayReplaceRecord = false;
        return Flow::advance();
    }
    if (!file.output->write(record) || !file.output->write("\n")) raiseCondition(in, 568, Message::PutfileError);
    return Flow::advance();
}

}  // namespace korven
