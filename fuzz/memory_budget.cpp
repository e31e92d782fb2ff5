// A fixed memory budget for the fuzz targets. Under the sanitizers a failed
// allocation ends the process instead of throwing, and the fuzzer treats a
// large one as a finding; here, as on a machine without memory to spare,
// operator new throws std::bad_alloc once the live bytes would pass the
// budget, so the interpreter's own handling of exhaustion is what runs.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t budgetBytes = std::size_t{384} << 20;

std::atomic<std::size_t> liveBytes{0};

void* allocate(std::size_t size) {
    if (size > budgetBytes || liveBytes.load(std::memory_order_relaxed) + size > budgetBytes) throw std::bad_alloc();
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
