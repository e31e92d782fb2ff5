// The keyword forms of ALLOC and FREE, as procedures from the host write
// them: ALLOC F(IN) DA('data.txt') SHR REUSE, FREE F(IN OUT), FREE ALL.
// Their failures are command results, as on the host: a message naming
// the file, LASTCC 12 and the ERROR routine when one is set, never an end
// of the run by themselves.
#include <string>
#include <vector>

#include "exec/executor.h"
#include "expr/dataset_names.h"
#include "interpreter.h"
#include "io/io_statements.h"
#include "io/keyword_operands.h"
#include "text/char_classes.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

constexpr int failedCommandCode = 12;

enum class Role { File, Dataset, Disposition, Reuse, Attributes, Everything, Dummy, Sysout, Ignored };

struct KeywordRole {
    std::string_view keyword;
    Role role;
    Disposition disposition = Disposition::Old;
};

// The host's allocation keywords that mean nothing for files of this
// system are accepted and ignored, values and all.
constexpr KeywordRole allocKeywords[] = {
    {"F", Role::File}, {"FI", Role::File}, {"FILE", Role::File}, {"DD", Role::File}, {"DDNAME", Role::File},
    {"DA", Role::Dataset}, {"DSN", Role::Dataset}, {"DSNAME", Role::Dataset}, {"DATASET", Role::Dataset},
    {"SHR", Role::Disposition, Disposition::Old}, {"SH", Role::Disposition, Disposition::Old},
    {"OLD", Role::Disposition, Disposition::Old},
    {"NEW", Role::Disposition, Disposition::New}, {"MOD", Role::Disposition, Disposition::Mod},
    {"REUSE", Role::Reuse}, {"REU", Role::Reuse},
    {"DUMMY", Role::Dummy}, {"SYSOUT", Role::Sysout},
    {"SPACE", Role::Ignored}, {"TRACKS", Role::Ignored}, {"TRACK", Role::Ignored}, {"TRK", Role::Ignored},
    {"CYLINDERS", Role::Ignored}, {"CYLINDER", Role::Ignored}, {"CYL", Role::Ignored},
    {"BLOCK", Role::Ignored}, {"BLOCKS", Role::Ignored}, {"AVBLOCK", Role::Ignored}, {"AVGREC", Role::Ignored},
    {"BLKSIZE", Role::Ignored}, {"LRECL", Role::Ignored}, {"RECFM", Role::Ignored}, {"DSORG", Role::Ignored},
    {"DIR", Role::Ignored}, {"DIRECTORY", Role::Ignored}, {"DSNTYPE", Role::Ignored},
    {"CATALOG", Role::Ignored}, {"KEEP", Role::Ignored}, {"DELETE", Role::Ignored},
    {"UNCATALOG", Role::Ignored}, {"UNIT", Role::Ignored}, {"VOLUME", Role::Ignored}, {"VOL", Role::Ignored},
    {"RELEASE", Role::Ignored}, {"RLSE", Role::Ignored}, {"ROUND", Role::Ignored}, {"EXPDT", Role::Ignored},
    {"RETPD", Role::Ignored}, {"LIKE", Role::Ignored}, {"BUFNO", Role::Ignored}, {"LABEL", Role::Ignored},
    {"POSITION", Role::Ignored}, {"PRIVATE", Role::Ignored}, {"MGMTCLAS", Role::Ignored},
    {"STORCLAS", Role::Ignored}, {"DATACLAS", Role::Ignored},
};

constexpr KeywordRole freeKeywords[] = {
    {"F", Role::File}, {"FI", Role::File}, {"FILE", Role::File}, {"DD", Role::File}, {"DDNAME", Role::File},
    {"DA", Role::Dataset}, {"DSN", Role::Dataset}, {"DSNAME", Role::Dataset}, {"DATASET", Role::Dataset},
    {"ATTR", Role::Attributes}, {"ATTRLIST", Role::Attributes}, {"ALL", Role::Everything},
    {"KEEP", Role::Ignored}, {"DELETE", Role::Ignored}, {"CATALOG", Role::Ignored}, {"UNCATALOG", Role::Ignored},
};

template <std::size_t n>
const KeywordRole* roleOf(const KeywordRole (&table)[n], std::string_view keyword) {
    for (const KeywordRole& entry : table) {
        if (equalsIgnoreCase(entry.keyword, keyword)) return &entry;
    }
    return nullptr;
}

bool takesValue(Role role) { return role == Role::File || role == Role::Dataset || role == Role::Attributes; }

Flow commandFailure(Interpreter& in, std::string message) {
    message += '\n';
    in.write(message);
    in.codes.lastcc = failedCommandCode;
    return completeCommand(in);
}

// A value keyword without its value, or a bare keyword with one.
std::string misusedKeyword(std::string_view statement, const KeywordOperand& operand) {
    if (operand.value) return std::string(statement) + ": " + std::string(operand.keyword) + " takes no value";
    return std::string(statement) + ": " + std::string(operand.keyword) + " needs a value in parentheses";
}

bool datasetExists(Interpreter& in, const std::string& path) {
    auto resolved = in.platform.resolvePath(path);
    return resolved && in.platform.isRegularFile(*resolved);
}

// Two names of one data set: the same file once resolved, or, for files
// that do not exist (yet), the same name but for case.
bool sameDataset(Interpreter& in, const std::string& left, const std::string& right) {
    auto leftPath = in.platform.resolvePath(left);
    auto rightPath = in.platform.resolvePath(right);
    if (leftPath && rightPath) return *leftPath == *rightPath;
    return equalsIgnoreCase(left, right);
}

// FREE DA(name): the files allocated to that data set, in ALLOC order.
std::vector<std::string> filesOfDataset(Interpreter& in, std::string_view written) {
    std::string path = datasetPath(in.platform, written);
    std::vector<std::string> files;
    for (std::string& name : in.allocations.names()) {
        const FileAllocation* file = in.allocations.findAllocation(name);
        if (!file->terminal && !file->dummy && sameDataset(in, file->datasetName, path)) files.push_back(std::move(name));
    }
    return files;
}

struct AllocRequest {
    std::vector<std::string_view> files;
    std::vector<std::string_view> datasets;
    Disposition disposition = Disposition::Old;
    bool reuse = false;
    bool dummy = false;    // DUMMY: reads nothing, writes away
    bool sysout = false;   // SYSOUT(class): printed output, here the terminal
};

}  // namespace

bool isKeywordAlloc(std::string_view operand) {
    return holdsKeywordOperand(operand, {"F", "FI", "FILE", "DD", "DDNAME", "DA", "DSN", "DSNAME", "DATASET"});
}

bool isKeywordFree(std::string_view operand) {
    return equalsIgnoreCase(trimBlanks(operand), "ALL") ||
           holdsKeywordOperand(operand,
                               {"F", "FI", "FILE", "DD", "DDNAME", "DA", "DSN", "DSNAME", "DATASET", "ATTR", "ATTRLIST"});
}

namespace {

// The request the operands make; a failure's message when they make none.
std::string readAllocRequest(std::string_view operand, AllocRequest& request) {
    KeywordOperands read = readKeywordOperands(operand);
    if (!read.fault.empty()) return "ALLOC: parentheses do not pair in " + std::string(read.fault);
    for (const KeywordOperand& item : read.operands) {
        const KeywordRole* entry = roleOf(allocKeywords, item.keyword);
        if (!entry) return "ALLOC: unknown keyword " + std::string(item.keyword);
        bool anyValue = entry->role == Role::Ignored || entry->role == Role::Sysout;
        if (!anyValue && takesValue(entry->role) != item.value.has_value()) return misusedKeyword("ALLOC", item);
        switch (entry->role) {
        case Role::File: request.files = valueWords(*item.value); break;
        case Role::Dataset: request.datasets = valueWords(*item.value); break;
        case Role::Disposition: request.disposition = entry->disposition; break;
        case Role::Reuse: request.reuse = true; break;
        case Role::Dummy: request.dummy = true; break;
        case Role::Sysout: request.sysout = true; break;
        default: break;
        }
    }
    if (request.files.empty()) return "ALLOC: no file name given";
    if (request.files.size() > 1) return "ALLOC: one file name only, not " + std::string(request.files[1]);
    std::string_view name = request.files[0];
    if (name.size() > maxFileNameLength) return "ALLOC: invalid file name " + std::string(name);
    if (request.dummy) return {};
    if (request.sysout && !request.datasets.empty()) {
        return "ALLOC: SYSOUT and a data set together for file " + std::string(name);
    }
    if (request.sysout) request.datasets = {"*"};
    if (request.datasets.empty()) return "ALLOC: no data set name given for file " + std::string(name);
    return {};
}

// The data sets as paths, each checked against the disposition, into the
// allocation; a failure's message when one does not pass.
std::string placeDatasets(Interpreter& in, const AllocRequest& request, FileAllocation& allocation) {
    allocation.dummy = request.dummy;
    if (allocation.dummy) return {};
    allocation.terminal = request.datasets.size() == 1 && request.datasets[0] == "*";
    if (allocation.terminal) return {};
    for (std::string_view written : request.datasets) {
        if (written == "*") return "ALLOC: the terminal (*) cannot be concatenated, file " + allocation.name;
        std::string path = datasetPath(in.platform, written);
        if (request.disposition != Disposition::Mod) {
            bool found = datasetExists(in, path);
            if (request.disposition == Disposition::New && found) return "ALLOC: data set exists: " + path;
            if (request.disposition == Disposition::Old && !found) return "ALLOC: data set does not exist: " + path;
        }
        if (allocation.datasetName.empty()) allocation.datasetName = std::move(path);
        else allocation.concatenation.push_back(std::move(path));
    }
    return {};
}

}  // namespace

Flow executeKeywordAlloc(Interpreter& in, std::string_view operand) {
    AllocRequest request;
    if (std::string failure = readAllocRequest(operand, request); !failure.empty()) {
        return commandFailure(in, std::move(failure));
    }
    std::string_view name = request.files[0];
    FileAllocation* existing = in.allocations.findAllocation(name);
    if (existing && !request.reuse) return commandFailure(in, "ALLOC: file " + std::string(name) + " already allocated");
    FileAllocation allocation;
    allocation.name = name;
    allocation.disposition = request.disposition;
    if (std::string failure = placeDatasets(in, request, allocation); !failure.empty()) {
        return commandFailure(in, std::move(failure));
    }
    // REUSE gives the name up only once the new allocation is sure to work.
    if (existing) {
        existing->closeStream();
        in.allocations.remove(name);
    }
    in.allocations.append(std::move(allocation));
    return Flow::advance();
}

namespace {

// The files the operands name, in order. Data sets that no file is
// allocated to are added to failures; the message of a failure that stops
// the command is the result, empty when there is none.
std::string filesToFree(Interpreter& in, std::string_view operand, std::vector<std::string>& names,
                        std::string& failures) {
    if (equalsIgnoreCase(trimBlanks(operand), "ALL")) {
        names = in.allocations.names();
        return {};
    }
    KeywordOperands read = readKeywordOperands(operand);
    if (!read.fault.empty()) return "FREE: parentheses do not pair in " + std::string(read.fault);
    for (const KeywordOperand& item : read.operands) {
        const KeywordRole* entry = roleOf(freeKeywords, item.keyword);
        if (!entry) return "FREE: unknown keyword " + std::string(item.keyword);
        if (entry->role != Role::Ignored && takesValue(entry->role) != item.value.has_value()) {
            return misusedKeyword("FREE", item);
        }
        if (entry->role == Role::Everything) names = in.allocations.names();
        if (entry->role == Role::File) {
            for (std::string_view word : valueWords(*item.value)) names.emplace_back(word);
        }
        if (entry->role != Role::Dataset) continue;
        for (std::string_view word : valueWords(*item.value)) {
            std::vector<std::string> files = filesOfDataset(in, word);
            if (files.empty()) failures += "FREE: data set " + std::string(word) + " not allocated\n";
            for (std::string& file : files) names.push_back(std::move(file));
        }
    }
    return {};
}

// Every name is tried; the ones that cannot be freed go to failures.
void freeEach(Interpreter& in, const std::vector<std::string>& names, std::string& failures) {
    std::vector<std::string_view> freed;
    for (const std::string& name : names) {
        // A file named twice, by its name and by its data set, is freed once.
        bool again = false;
        for (std::string_view done : freed) again = again || equalsIgnoreCase(done, name);
        if (again) continue;
        FileAllocation* file = name.size() <= maxFileNameLength ? in.allocations.findAllocation(name) : nullptr;
        if (!file) {
            failures += "FREE: file " + name + " not allocated\n";
        } else if (file->open) {
            failures += "FREE: file " + name + " still open\n";
        } else {
            in.allocations.remove(name);
            freed.push_back(name);
        }
    }
}

}  // namespace

Flow executeKeywordFree(Interpreter& in, std::string_view operand) {
    std::vector<std::string> names;
    std::string failures;
    if (std::string failure = filesToFree(in, operand, names, failures); !failure.empty()) {
        return commandFailure(in, std::move(failure));
    }
    freeEach(in, names, failures);
    if (failures.empty()) return Flow::advance();
    // The command fails as a whole, naming each file it could not free.
    failures.pop_back();
    return commandFailure(in, std::move(failures));
}

}  // namespace korven
