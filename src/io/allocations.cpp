#include "io/allocations.h"

#include <algorithm>

#include "loader/statement.h"

namespace korven {

FileAllocation* AllocationList::findAllocation(std::string_view name) {
    auto found = index.find(upperCased(name));
    return found == index.end() ? nullptr : found->second;
}

FileAllocation& AllocationList::append(FileAllocation allocation) {
    records.push_back(std::make_unique<FileAllocation>(std::move(allocation)));
    FileAllocation* record = records.back().get();
    index.emplace(upperCased(record->name), record);
    return *record;
}

void AllocationList::remove(std::string_view name) {
    auto found = index.find(upperCased(name));
    if (found == index.end()) return;
    FileAllocation* record = found->second;
    index.erase(found);
    records.erase(std::find_if(records.begin(), records.end(),
                               [record](const auto& r) { return r.get() == record; }));
}

void AllocationList::closeAll() {
    for (auto& record : records) {
        if (record->output) record->output->close();
        if (record->input) record->input->close();
    }
    records.clear();
    index.clear();
}

}  // namespace korven
