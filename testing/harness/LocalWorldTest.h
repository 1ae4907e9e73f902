#pragma once
// The fixture of a test suite whose tests share one local world: started
// before the suite's first test, ended after its last; a test fails at once
// with the world's error when it did not start.
#include "harness/LocalWorld.h"

#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

class LocalWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startWorld({}); }
    // Starts the suite's world after prepare (when given) has set it up; a
    // suite whose world differs calls it from its own SetUpTestSuite.
    static void startWorld(const std::function<void(LocalWorld&)>& prepare)
    {
        prepare_ = prepare;
        world_ = new LocalWorld;
        if (prepare)
            prepare(*world_);
        started_ = world_->start();
    }
    static void TearDownTestSuite()
    {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(started_) << world_->error().toStdString(); }

    // Ends the suite's world and starts a fresh one set up as it was, with
    // none of the users, sessions and records the tests before made in it.
    static void renewWorld()
    {
        const std::function<void(LocalWorld&)> prepare = prepare_;
        LocalWorldTest::TearDownTestSuite();
        startWorld(prepare);
    }

    static LocalWorld& world() { return *world_; }

private:
    static inline LocalWorld* world_ = nullptr;
    static inline std::function<void(LocalWorld&)> prepare_;
    static inline bool started_ = false;
};

} // namespace testsupport
