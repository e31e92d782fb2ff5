// A fixed memory budget for each fuzz input. Under the sanitizers a failed
// allocation ends the process instead of throwing, and the fuzzer treats a
// large one as a finding; here, as on a machine without memory to spare,
// operator new throws std::bad_alloc once what the input holds would pass
// the budget, so the interpreter's own handling of exhaustion is what runs.
// The budget is small: a value that doubles meets it in a few copies, and
// the fuzzer goes on to the next input instead of copying hundreds of MB.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "fuzz_support.h"

namespace {

constexpr std::size_t budgetBytes = std::size_t{4} << 20;

std::atomic<std::size_t> liveBytes{0};
// While an input runs: the live bytes when it began (what the fuzzer
// itself holds is not the input's).
std::atomic<bool> budgetActive{false};
std::atomic<std::size_t> baselineBytes{0};

bool overBudget(std::size_t size) {
    if (!budgetActive.load(std::memory_order_relaxed)) return false;
    std::size_t live = liveBytes.load(std::memory_order_relaxed);
    std::size_t base = baselineBytes.load(std::memory_order_relaxed);
    std::size_t used = live > base ? live - base : 0;
    return size > budgetBytes || used + size > budgetBytes;
}

void* allocate(std::size_t size) {
    if (overBudget(size)) throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    liveBytes.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
    return block;
}

void release(void* block) noexcept {
    if (!block) return;
    liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

void* allocateNoThrow(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

namespace korven::fuzzing {

MemoryBudget::MemoryBudget() {
    baselineBytes.store(liveBytes.load());
    budgetActive.store(true);
}

MemoryBudget::~MemoryBudget() { budgetActive.store(false); }

}  // namespace korven::fuzzing

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
