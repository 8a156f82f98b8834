#pragma once

#include "engine/actions/ActionInterval.h"

#include <string>

// Counts a label's number like QMLabelCountFromTo and plays an effect each
// time the shown number changes.
class QMLabelCountFromToWithSoundEffect : public engine::ActionInterval {
public:
    [[nodiscard]] static QMLabelCountFromToWithSoundEffect* create(float duration, float from, float to, const char* effectFile);
    [[nodiscard]] virtual bool initWithDuration(float duration, float from, float to, const char* effectFile);

    void update(float t) override;
    QMLabelCountFromToWithSoundEffect* copy() const override;
    QMLabelCountFromToWithSoundEffect* reverse() const override;

    const std::string& getEffectFile() const { return m_effectFile; }

private:
    float m_from = 0;
    float m_to = 0;
    // A copy: the caller's text may be gone before the count ends.
    std::string m_effectFile;
};
