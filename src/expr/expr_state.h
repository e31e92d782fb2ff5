#pragma once
// Working buffers that substitution keeps from one statement to the next,
// so that a loop's statements reuse the capacity of the ones before them
// instead of allocating anew at every pass.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korven {

struct Variable;

// Buffers handed out empty and taken back in the reverse order, as scopes
// end. Taking one while another is out (a nested use) simply hands out the
// next; a buffer that grew very large is let go rather than kept for ever.
template <typename Buffer>
class BufferPool {
public:
    Buffer& take() {
        if (inUse == buffers.size()) buffers.push_back(std::make_unique<Buffer>());
        return *buffers[inUse++];
    }
    // Gives back the buffer taken last.
    void giveBack() {
        Buffer& buffer = *buffers[--inUse];
        if (buffer.capacity() * sizeof(typename Buffer::value_type) > keptBytes) {
            Buffer().swap(buffer);
        } else {
            buffer.clear();
        }
    }

private:
    static constexpr std::size_t keptBytes = std::size_t{1} << 20;
    std::vector<std::unique_ptr<Buffer>> buffers;
    std::size_t inUse = 0;
};

// A buffer of the pool for one scope.
template <typename Buffer>
class Pooled {
public:
    explicit Pooled(BufferPool<Buffer>& pool) : pool(pool), buffer(pool.take()) {}
    ~Pooled() { pool.giveBack(); }
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;

    Buffer& operator*() { return buffer; }
    Buffer* operator->() { return &buffer; }

private:
    BufferPool<Buffer>& pool;
    Buffer& buffer;
};

// A built-in call whose argument a substitution pass is collecting.
struct OpenCall {
    std::size_t header;        // where its block starts in the output
    int function;              // its BuiltinFunction number
    // The input position where its argument ends at the latest: the end of
    // the enclosing text, or for a resumed call its own block end.
    std::size_t limit;
    bool resumed;              // a PendingCall of the previous pass
    bool activeBefore;         // whether the output needed another pass when the call began
    bool replacedInside = false;
    int depth = 0;             // parentheses open inside a new call
};

// The variables the PROC statements of the current state of names have
// bound their positional parameters to. Each is what the name was found to
// stand for under that generation of the store, and so holds while the
// generation does: a compiled reference to a parameter then binds without
// looking its name up again, although every call starts a new generation.
class ParameterBindings {
public:
    // A PROC statement binds afresh: the bindings of one run before it are
    // let go.
    void clear() { records.clear(); }
    // A record is told by its own name, so one that the name reached
    // through an alias or a SYSREF under a name of its own is not kept;
    // nor are the parameters past the first few, which a lookup by name
    // finds faster than a search of the list.
    void add(std::uint64_t storeGeneration, std::string_view name, Variable* record);
    // The record bound to name under storeGeneration, or nullptr.
    Variable* find(std::uint64_t storeGeneration, std::string_view name) const;

private:
    std::uint64_t generation = ~std::uint64_t{0};
    // Emptied, keeping its room, when the generation changes.
    std::vector<Variable*> records;
};

struct ExprState {
    BufferPool<std::string> texts;
    BufferPool<std::vector<OpenCall>> callStacks;
    ParameterBindings parameterBindings;
};

}  // namespace korven
