/*
 * Keeps the allocated files and winds down their streams. Records sit in a list in the order
 * appended, and an index maps names to list iterators, so append, remove and closeAll must change
 * both together. Closing an update first copies the unread input into the replacement, so
 * closeStream runs finishUpdate before it drops either stream.
 */
#include "io/allocations.h"

#include <iterator>


namespace korven {

bool FileAllocation::writeHeldRecord() {
    if (!updateRecordHeld) return true;
    // Cleared before the write, so a later call does not write a failed record a second time.
    updateRecordHeld = false;
    return output->write(updateRecord) && output->write("\n");
}

bool FileAllocation::finishUpdate() {
    bool written = writeHeldRecord();
    while (written && input->readLine(lineBuffer)) written = output->write(lineBuffer) && output->write("\n");
    bool inputClosed = input->close();
    // A replacement that failed is only dropped: the original stays.
    if (!written) {
        output.reset();
        return false;
    }
    return output->close() && inputClosed;
}

bool FileAllocation::closeStream() {
    bool closed = true;
    if (direction == Direction::Update && input && output) closed = finishUpdate();
    if (input) closed = input->close() && closed;
    if (output) closed = output->close() && closed;
    input.reset();
    output.reset();
    open = false;
    return closed;
}

FileAllocation* AllocationList::findAllocation(std::string_view name) {
    const auto* found = index.find(name);
    return found ? &**found : nullptr;
}

FileAllocation& AllocationList::append(FileAllocation allocation) {
    ++changes;
    records.push_back(std::move(allocation));
    auto record = std::prev(records.end());
    // A list iterator stays valid while other records come and go, so the index can keep it.
    index.insert(record->name, record);
    return *record;
}

void AllocationList::remove(std::string_view name) {
    const auto* found = index.find(name);
    if (!found) return;
    ++changes;
    records.erase(*found);
    index.erase(name);
}

std::vector<std::string> AllocationList::names() const {
    std::vector<std::string> all;
    all.reserve(records.size());
    for (const FileAllocation& record : records) all.push_back(record.name);
    return all;
}

bool AllocationList::closeAll() {
    bool closed = true;
    // closeStream stands first, so one failure does not keep later files from being closed.
    for (FileAllocation& record : records) closed = record.closeStream() && closed;
    ++changes;
    records.clear();
    index.clear();
    return closed;
}

}  // namespace korven
