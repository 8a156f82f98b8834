#pragma once

#include "framework/QMNativeInterface.h"
#include "framework/QMPlatform.h"
#include "framework/QMPlatformImpl.h"
#include "framework/QMShare.h"

#include "engine/base/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostEventQueue.h"

#include "host/FakeHost.h"
#include "host/JavaBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridgetest {

constexpr const char* kNativeInterface = "org/quarrymint/QMNativeInterface";

// A fresh director, a fake Java side and the program's natives for each test;
// the shared bridges start without listeners.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        QMRegisterNatives();
        QMPlatform::shared()->setPlatformDelegate(nullptr);
        EXPECT_TRUE(QMShare::shared()->init());
    }
    void TearDown() override
    {
        QMPlatform::shared()->setPlatformDelegate(nullptr);
        EXPECT_TRUE(QMShare::shared()->init());
        engine::Director::getInstance()->reset();
    }

    // The Java side's late answers arrive with the next frame's host events.
    void deliver() { engine::HostEventQueue::shared().drain(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->stepFrame();
    }

    host::FakeHost m_fake;
};

// An engine object that records what reaches it and when it goes.
class Target : public engine::Ref {
public:
    explicit Target(std::vector<std::string>* journal = nullptr, bool* gone = nullptr)
        : m_journal(journal), m_gone(gone)
    {
    }
    ~Target() override
    {
        if (m_gone)
            *m_gone = true;
    }

    void onAnswer(bool ok) { note(ok ? "answer 1" : "answer 0"); }
    void onDone() { note("done"); }
    void onConfig(engine::Ref* object) { note(object ? "config object" : "config"); }

    void note(const std::string& line)
    {
        if (m_journal)
            m_journal->push_back(line);
    }

private:
    std::vector<std::string>* m_journal;
    bool* m_gone;
};

// How the Java side reads a joined argument text: String.split("###").
inline std::vector<std::string> javaSplit(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find("###"); at != std::string::npos; at = text.find("###", start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 3;
    }
    fields.push_back(text.substr(start));
    return fields;
}

} // namespace bridgetest
