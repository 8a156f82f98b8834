/*
 * Checks that functions queued from any thread wait for the scheduler's next update and then run
 * in queueing order.
 */
#include "utils/MainThreadScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(MainThreadScheduler, RunsEachBatchInOrderAtTheNextUpdateOnly)
{
    auto* scheduler = utils::MainThreadScheduler::getInstance();
    scheduler->update(0); // whatever an earlier test left
    std::vector<std::string> ran;

    std::thread producer([&] {
        for (int i = 0; i < 3; ++i)
            scheduler->performFunctionInMainThread([&ran, i] { ran.push_back("f" + std::to_string(i)); });
    });
    // Joining first fixes the order: f0 to f2 are in the queue before "queues" is added.
    producer.join();
    scheduler->performFunctionInMainThread([&] {
        ran.push_back("queues");
        // Queued while a batch is running, so it must wait for the following update rather than
        // extend the current one.
        scheduler->performFunctionInMainThread([&] { ran.push_back("later"); });
    });
    EXPECT_TRUE(ran.empty());

    scheduler->update(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"f0", "f1", "f2", "queues"}));
    scheduler->update(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"f0", "f1", "f2", "queues", "later"}));
    scheduler->update(1.0f / 60);
    EXPECT_EQ(ran.size(), 5u);
}

} // namespace
