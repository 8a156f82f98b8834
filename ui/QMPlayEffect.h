#pragma once

#include "engine/actions/CallFunc.h"

#include <string>

// Plays one effect (not looped) through QMSound when reached.
class QMPlayEffect : public engine::CallFunc {
public:
    [[nodiscard]] static QMPlayEffect* create(const char* effectFile);
    [[nodiscard]] bool initWithEffect(const char* effectFile);

    void execute() override;
    QMPlayEffect* copy() const override;

    const std::string& getEffectFile() const { return m_effectFile; }

private:
    // A copy: the caller's text may be gone by the time the action is reached.
    std::string m_effectFile;
};
