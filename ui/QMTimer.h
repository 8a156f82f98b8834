#pragma once

// LabelBMFont.h needs the texture type complete.
#include "engine/render/Texture2D.h"
#include "engine/text/LabelBMFont.h"

// A bitmap-font label showing seconds as a clock ("mm:ss", "hh:mm:ss").
class QMTimer : public engine::LabelBMFont {
public:
    static QMTimer* timerWithValue(int seconds, const char* fontFile);

    void setTime(int seconds);
};
