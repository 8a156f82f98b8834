#include "support/engine_asserts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Misuse of the engine fails the test that caused it, in every program.
class EngineAssertsFailTests : public ::testing::Environment {
public:
    void SetUp() override { testsupport::failTestsOnEngineAsserts(); }
    void TearDown() override { engine::setAssertHandler(nullptr); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new EngineAssertsFailTests);
    return RUN_ALL_TESTS();
}
