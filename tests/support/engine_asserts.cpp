/*
 * Turns engine asserts into test failures reported at the assert's own file and line, or, while an
 * ExpectedAsserts lives, into a count and the last message.
 */
#include "support/engine_asserts.h"

#include <gtest/gtest.h>

namespace testsupport {

void failTestsOnEngineAsserts()
{
    engine::setAssertHandler([](const engine::AssertFailure& failure) {
        ADD_FAILURE_AT(failure.file, failure.line)
            << "engine misuse: " << failure.message << " (" << failure.condition << ")";
    });
}

ExpectedAsserts::ExpectedAsserts()
{
    // The handler captures this, so nested objects must be destroyed in reverse order for the
    // right handler to return.
    m_previous = engine::setAssertHandler([this](const engine::AssertFailure& failure) {
        ++m_count;
        m_lastMessage = failure.message;
    });
}

ExpectedAsserts::~ExpectedAsserts() { engine::setAssertHandler(std::move(m_previous)); }

} // namespace testsupport
