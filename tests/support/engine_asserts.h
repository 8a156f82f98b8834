#pragma once

#include "engine/base/Assert.h"

#include <string>

namespace testsupport {

// Makes every engine assert fail the running test (each test program's main
// installs it).
void failTestsOnEngineAsserts();

// For tests that misuse the engine on purpose: while it lives, engine asserts
// are counted instead of failing the test.
class ExpectedAsserts {
public:
    ExpectedAsserts();
    ~ExpectedAsserts();
    ExpectedAsserts(const ExpectedAsserts&) = delete;
    ExpectedAsserts& operator=(const ExpectedAsserts&) = delete;

    int count() const { return m_count; }
    const std::string& lastMessage() const { return m_lastMessage; }

private:
    engine::AssertHandler m_previous;
    int m_count = 0;
    std::string m_lastMessage;
};

} // namespace testsupport
