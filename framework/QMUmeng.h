#pragma once

#include "engine/platform/NotificationCenter.h"

#include <memory>

// Forwards the game's analytics to the Java side's analytics service: plain,
// valued and timed events, level events, the online parameters (requested
// at start-up, read by name later) and the store channel's name.
class QMUmeng {
public:
    static QMUmeng* shared();

    QMUmeng() = default;
    virtual ~QMUmeng() = default;
    QMUmeng(const QMUmeng&) = delete;
    QMUmeng& operator=(const QMUmeng&) = delete;

    [[nodiscard]] virtual bool init();
    virtual bool getIsUpdated() const { return m_isUpdated; }
    virtual void setIsUpdated(bool updated) { m_isUpdated = updated; }

    // Keeps both texts (not owned); the key itself stays here.
    void startWithAppKey(const char* appKey, const char* channel);
    void logEvent(const char* name);
    void logEvent(const char* name, const char* value);
    void beginEvent(const char* name);
    void beginEvent(const char* name, const char* value);
    void endEvent(const char* name);
    void endEvent(const char* name, const char* value);
    void startLevel(const char* name);
    void finishLevel(const char* name);
    void failLevel(const char* name);

    // Asks for the online parameters. The completion (target not retained;
    // it must outlive the answer) stays stored and runs on a later frame each
    // time the Java side reports the parameters.
    void updateConfigParams(engine::Ref* target, engine::SEL_CallFuncO completion);
    engine::Ref* getUpdateConfigTarget() const { return m_target; }
    engine::SEL_CallFuncO getUpdateConfigCompletion() const { return m_completion; }

    // The parameter's value as the Java side has it ("" when missing);
    // autoreleased text, valid until the frame ends.
    const char* getConfigParam(const char* name);
    const char* getChannel();
    void feedback();
    void checkUpdate();

    // Keeps at most the first 31 characters.
    void setVersionKey(const char* text);
    const char* getVersionKey() const { return m_versionKey.get(); }
    bool isInReview();

private:
    engine::Ref* m_target = nullptr;
    engine::SEL_CallFuncO m_completion = nullptr;
    const char* m_appKey = nullptr;
    const char* m_channel = nullptr;
    std::unique_ptr<char[]> m_versionKey;
    bool m_isUpdated = false;
};
