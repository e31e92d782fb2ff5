// ALLOC, FREE and LISTDSI: data sets are files of the file system named by
// a path, allocated under short file names.
#include <cstdio>
#include <string>

#include "conditions/conditions.h"
#include "exec/executor.h"
#include "expr/dataset_names.h"
#include "expr/substitution.h"
#include "expr/variable_store.h"
#include "interpreter.h"
#include "io/io_statements.h"
#include "io/operands.h"
#include "text/char_classes.h"
#include "text/digits.h"

namespace korven {

namespace {

// A file name token of ALLOC or FREE: present and at most eight long.
std::string_view checkedFileName(Interpreter& in, const Tokenizer& names) {
    // ABCDEFGH passes with 8 characters and ABCDEFGHI raises InvalidFileName; an absent name
    // raises MissingArgument.
    if (names.tokenKind == TokenKind::EndOfText || names.tokenText.empty()) raiseCondition(in, 332, Message::MissingArgument);
    if (names.tokenText.size() > maxFileNameLength) raiseCondition(in, 332, Message::InvalidFileName);
    return names.tokenText;
}

// The data set name runs to the next blank, taken as written: drive
// letters, backslashes, hyphens and commas belong to it.
std::string_view datasetNameAt(Tokenizer& scan) {
    scan.skipBlanks();
    std::string_view rest = scan.rest();
    std::size_t length = 0;
    while (length < rest.size() && !isBlank(rest[length])) ++length;
    // Leaves the cursor just after the name, so rest() then starts at what follows. An empty
    // result means only blanks were left.
    scan.moveTo(scan.cursor() + length);
    return rest.substr(0, length);
}

// Only the first word counts, in upper or lower case, and no word at all means Old. Nothing is
// returned after the last line, so raiseCondition must not come back.
Disposition dispositionOf(Interpreter& in, std::string_view words) {
    std::string upper = upperCased(words);
    Tokenizer scan(upper);
    scan.nextToken();
    if (scan.tokenKind == TokenKind::EndOfText || scan.tokenText == "OLD" || scan.tokenText == "SHR") return Disposition::Old;
    if (scan.tokenText == "NEW") return Disposition::New;
    if (scan.tokenText == "MOD") return Disposition::Mod;
    raiseCondition(in, 568, Message::UnknownKeyword);
}

// The five variables, in this order, from the file found.
void reportDataset(Interpreter& in, const FileEntry& entry) {
    // For 14:25:37 the lowest bit of 37 is cleared, so SYSREFTIME becomes 14:25:36.
    const LocalTime& t = entry.modified;
    // The stamps keep seconds in steps of two.
    std::string time = twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second & ~1);
    char year[16];
    std::snprintf(year, sizeof year, "%04d", t.year);
    std::string date = twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + year;
    std::string size = std::to_string(entry.size);
    assignVariable(in, "SYSREFTIME", time);
    assignVariable(in, "SYSREFDATE", date);
    assignVariable(in, "SYSALLOC", size);
    assignVariable(in, "SYSUSED", size);
    assignVariable(in, "SYSDSNAME", entry.name);
}

}  // namespace

// A keyword ALLOC is handed over whole. Otherwise the names, the disposition and the file itself
// are checked in turn and the record is appended last, so a condition raised on the way leaves the
// list as it was.
Flow executeAlloc(Interpreter& in, Tokenizer& scan) {
    std::string operand = applyCaseRule(in, substitute(in, operandAfterAmpersand(scan.rest()), Evaluate::No));
    echoIfConlist(in, "ALLOC", operand);
    if (isKeywordAlloc(operand)) return executeKeywordAlloc(in, operand);
    Tokenizer words(operand);
    words.nextToken();
    std::string_view name = checkedFileName(in, words);
    // With INFILE C:\DATA\A.TXT SHR this takes the path and leaves SHR for dispositionOf, so it
    // must run before words.rest() is read below.
    std::string_view datasetName = datasetNameAt(words);
    if (datasetName.empty()) raiseCondition(in, 332, Message::MissingArgument);
    if (in.allocations.findAllocation(name)) raiseCondition(in, 568, Message::FileAlreadyAllocated);
    Disposition disposition = dispositionOf(in, words.rest());
    // MOD accepts a data set whether or not it exists, so it skips the search; NEW needs no match,
    // OLD and SHR at least one.
    if (disposition != Disposition::Mod) {
        bool found = !in.platform.findFiles(datasetName).empty();
        if (disposition == Disposition::New && found) raiseCondition(in, 12, Message::DatasetExists);
        if (disposition == Disposition::Old && !found) raiseCondition(in, 12, Message::DatasetDoesNotExist);
    }
    FileAllocation allocation;
    allocation.disposition = disposition;
    // The record takes copies, because the views point into text local to this call.
    allocation.name = name;
    allocation.datasetName = datasetName;
    in.allocations.append(std::move(allocation));
    return Flow::advance();
}

// Names are freed one at a time, so in A,B an unknown B raises its condition after A has been
// removed.
Flow executeFree(Interpreter& in, Tokenizer& scan) {
    std::string_view operand = scan.rest();
    while (!operand.empty() && isBlank(operand.front())) operand.remove_prefix(1);
    std::string names = applyCaseRule(in, substitute(in, operand, Evaluate::No));
    echoIfConlist(in, "FREE", names);
    if (isKeywordFree(names)) return executeKeywordFree(in, names);
    Tokenizer words(names);
    words.nextToken();
    // Catches an empty operand, which the loop would pass over without a condition.
    checkedFileName(in, words);
    for (; words.tokenKind != TokenKind::EndOfText; words.nextToken()) {
        if (words.tokenKind == TokenKind::Operator && words.tokenText == ",") continue;
        std::string_view name = checkedFileName(in, words);
        FileAllocation* file = in.allocations.findAllocation(name);
        if (!file) raiseCondition(in, 348, Message::FileNotAllocated);
        // Removing the record destroys its streams, and then no close result could be reported, so
        // an open file is refused.
        if (file->open) raiseCondition(in, 568, Message::FileStillOpen);
        in.allocations.remove(name);
    }
    return Flow::advance();
}

// An operand starts a search; without one, the search kept in in.datasetSearch steps on. With two
// matches, the first call reports index 0, an empty one index 1, and another empty one finds
// nextMatch at 2, clears the search and sets lastcc to 20.
Flow executeListDsi(Interpreter& in, Tokenizer& scan) {
    std::string operand = substitute(in, scan.rest(), Evaluate::Yes);
    std::size_t start = 0;
    while (start < operand.size() && isBlank(operand[start])) ++start;
    operand = upperCased(std::string_view(operand).substr(start));
    echoIfConlist(in, "LISTDSI", operand);
    DatasetSearch& search = in.datasetSearch;
    if (operand.empty()) {
        if (!search.pending) {
            in.write("MISSING DATASET NAME\n");
            return Flow::advance();
        }
        ++search.nextMatch;
    } else {
        search.matches = in.platform.findFiles(datasetPath(in.platform, operand));
        search.nextMatch = 0;
    }
    if (search.nextMatch >= search.matches.size()) {
        if (!operand.empty()) in.write("NOT FOUND\n");
        // Resetting pending makes the next empty LISTDSI write the missing name message instead of
        // stepping on.
        search = DatasetSearch{};
        in.codes.lastcc = 20;
        return completeCommand(in);
    }
    search.pending = true;
    reportDataset(in, search.matches[search.nextMatch]);
    setConditionCode(in, 0);
    return Flow::advance();
}

}  // namespace korven
