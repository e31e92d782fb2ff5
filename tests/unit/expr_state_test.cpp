/*
 * Checks that a BufferPool reuses the buffers that Pooled objects return at the end of their
 * scope, hands them out empty and drops those that have grown too large.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/expr_state.h"

namespace korven {
namespace {

TEST(BufferPool, HandsOutEmptyBuffersKeepsTheirRoomAndLetsHugeOnesGo) {
    BufferPool<std::string> pool;
    {
        Pooled<std::string> outer(pool);
        outer->assign(1000, 'x');
        // A nested use gets a buffer of its own.
        Pooled<std::string> inner(pool);
        EXPECT_TRUE(inner->empty());
        inner->assign(500, 'y');
        EXPECT_EQ(*outer, std::string(1000, 'x'));
    }
    {
        Pooled<std::string> again(pool);
        EXPECT_TRUE(again->empty());
        // Either of the two returned buffers may come back, so only the smaller size is certain.
        EXPECT_GE(again->capacity(), 500u);
        again->assign(std::size_t{3} << 20, 'z');
    }
    // Two are taken at once, since a 3 MiB buffer wrongly kept might only be the second one handed
    // out.
    Pooled<std::string> first(pool);
    Pooled<std::string> second(pool);
    EXPECT_LT(first->capacity(), std::size_t{1} << 20);
    EXPECT_LT(second->capacity(), std::size_t{1} << 20);

    // The limit is in bytes, not elements.
    BufferPool<std::vector<OpenCall>> calls;
    {
        Pooled<std::vector<OpenCall>> deep(calls);
        // This is just over 1 MiB in bytes, so the pool must drop the vector; the capacity of 0
        // below shows a fresh one.
        deep->resize((std::size_t{1} << 20) / sizeof(OpenCall) + 1);
    }
    Pooled<std::vector<OpenCall>> next(calls);
    EXPECT_TRUE(next->empty());
    EXPECT_EQ(next->capacity(), 0u);
}

}  // namespace
}  // namespace korven
