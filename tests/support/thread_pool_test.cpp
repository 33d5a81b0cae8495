#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/thread_pool.h"

using namespace vosk;

TEST(ThreadPool, RunsEveryIndexOnceOnTheNamedThreads) {
    for (unsigned threads : {1u, 2u, 8u}) {
        ThreadPool pool(threads);
        ASSERT_EQ(pool.size(), threads);
        for (std::size_t count : {0u, 1u, 3u, 1000u}) {  // batch after batch on the same threads
            std::vector<std::atomic<int>> runs(count);
            std::atomic<bool> mixedUp{false};
            pool.forEach(count, [&](std::size_t i, unsigned worker) {
                ++runs[i];
                if (worker >= threads) mixedUp = true;
            });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << i;
            EXPECT_FALSE(mixedUp);
        }
    }
    EXPECT_EQ(ResolveThreadCount(3), 3u);
    EXPECT_GE(ResolveThreadCount(0), 1u);
    EXPECT_EQ(ThreadPool(0).size(), ResolveThreadCount(0));
}

TEST(ThreadPool, AFailingTaskStopsTheBatchAndIsRethrown) {
    for (unsigned threads : {1u, 4u}) {
        ThreadPool pool(threads);
        std::atomic<int> started{0};
        EXPECT_THROW(pool.forEach(1000,
                                  [&](std::size_t i, unsigned) {
                                      ++started;
                                      if (i == 5) throw std::range_error("task 5");
                                  }),
                     std::range_error);
        // One thread takes the indices in order, so nothing after the failing task starts.
        if (threads == 1) {
            EXPECT_EQ(started, 6);
        }
        // The pool still works afterwards.
        std::atomic<int> ran{0};
        pool.forEach(50, [&](std::size_t, unsigned) { ++ran; });
        EXPECT_EQ(ran, 50);
    }
}
