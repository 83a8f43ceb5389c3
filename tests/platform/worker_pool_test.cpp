// The worker pool runs every piece of a batch exactly once, on the caller and its workers, and
// returns only when all are done; batches follow one another without mixing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/desktop/worker_pool.h"

namespace {

TEST(WorkerPool, EveryPieceRunsOnceAndTheCallWaitsForAll) {
    for (int workers : {0, 1, 3}) {
        zp::WorkerPool pool(workers);
        for (std::size_t count : {0u, 1u, 2u, 7u, 300u}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << count << " pieces");
            std::vector<std::atomic<int>> runs(count);
            std::atomic<int> finished{0};
            pool.run(count, [&](std::size_t i) {
                if (i % 5 == 0) std::this_thread::yield();  // some pieces finish late
                ++runs[i];
                ++finished;
            });
            EXPECT_EQ(finished.load(), int(count)) << "run() returned before every piece ended";
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << "piece " << i;
        }
    }
}

TEST(WorkerPool, ManyBatchesInARowKeepTheirOwnPieces) {
    zp::WorkerPool pool(2);
    std::vector<int> seen(64, -1);
    for (int batch = 0; batch < 200; ++batch) {
        pool.run(seen.size(), [&](std::size_t i) { seen[i] = batch; });
        for (int v : seen)
            ASSERT_EQ(v, batch);
    }
}

}  // namespace
