#pragma once
// Allocated files: a short file name tied to a data set (a path), and the
// stream OPENFILE opened for it. One list for the whole program.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/compiled_expression.h"
#include "loader/statement.h"
#include "platform/platform.h"
#include "text/name_index.h"

namespace korven {

// File names of ALLOC and the file statements are at most this long.
constexpr std::size_t maxFileNameLength = 8;

// How ALLOC found or made the data set: OLD or SHR, NEW, MOD.
enum class Disposition : std::uint8_t { Old, New, Mod };
// How OPENFILE opened the file; None before the first OPENFILE.
enum class Direction : std::uint8_t { None, Input, Output, Update };

struct FileAllocation {
    std::unique_ptr<InputFile> input;     // open for INPUT
    std::unique_ptr<OutputFile> output;   // open for OUTPUT
    Disposition disposition = Disposition::Old;
    Direction direction = Direction::None;
    bool open = false;
    std::string name;         // as written in ALLOC
    std::string datasetName;
    // Further data sets of a keyword ALLOC, which GETFILE reads after the
    // first one, in order.
    std::vector<std::string> concatenation;
    bool terminal = false;    // DA(*): standard input and standard output
    bool dummy = false;       // DUMMY: no records to read, what is written goes nowhere
    std::string lineBuffer;   // the last line GETFILE read
    // UPDATE reads input and writes a replacement of the file as output:
    // the record GETFILE read last is written out when the next one is
    // read or the file is closed, as PUTFILE may have replaced it.
    std::string updateRecord;
    bool updateRecordHeld = false;
    bool mayReplaceRecord = false;   // a record was read since the last PUTFILE
    // The variable named like the file, which GETFILE and PUTFILE keep
    // bound; none for a system variable or the names lastcc and maxcc.
    std::optional<BoundReference> recordVariable;
    bool recordVariableRead = false;

    // UPDATE: writes the record held, if any; false when the write failed.
    bool writeHeldRecord();
    // UPDATE: writes the record held and every record not read yet, then
    // puts the replacement in the original's place. False on a failure,
    // which leaves the original whole.
    bool finishUpdate();

    // Closes the stream, if any, and marks the file closed; false when the
    // close reported a failure (what was written may be lost).
    bool closeStream();
};

class AllocationList {
public:
    // Streams still open when the list is destroyed are flushed and closed
    // by their own destructors.

    // The allocation of that file name (ignoring case), or nullptr.
    FileAllocation* findAllocation(std::string_view name);
    FileAllocation& append(FileAllocation allocation);
    // Removes the allocation of that name, if any.
    void remove(std::string_view name);
    bool empty() const { return records.empty(); }
    // The file names, in the order of ALLOC.
    std::vector<std::string> names() const;
    std::size_t size() const { return records.size(); }
    // Closes every open stream and discards every record; false when a
    // close reported a failure.
    bool closeAll();
    // Changes whenever a name may come to find another allocation.
    std::uint64_t version() const { return changes; }

private:
    std::list<FileAllocation> records;   // order of ALLOC
    NameIndex<std::list<FileAllocation>::iterator> index;
    std::uint64_t changes = 0;
};

// The pending LISTDSI search of the running run.
struct DatasetSearch {
    std::vector<FileEntry> matches;
    std::size_t nextMatch = 0;
    bool pending = false;
};

}  // namespace korven
