#pragma once

#include "ui/QMLayer.h"

#include "engine/base/Color.h"
#include "engine/text/TextAlignment.h"

#include <string>
#include <vector>

// One run of text of a complex label, in one font, size and colour.
struct ComplexLabelComponent {
    std::string text;
    std::string fontName;
    unsigned fontSize = 0;
    engine::Color3B colour;
    // The third field of a styled run; kept, not drawn.
    std::string extraText;
    float x = 0;
    bool newLine = false;
};

// A multi-line label built from marked-up text: "@1" ... "@10" are replaced
// by the arguments, "{text|COLOUR|extra|size}" is a styled run, a newline
// (or a backslash and n) breaks the line, and runs wrap at the width. Its
// children are the runs' TTF labels; its size is (wrap width, total height).
class QMComplexLabel : public QMLayer {
public:
    static constexpr int kMaxArguments = 10;

    // The arguments are texts ending with a null. The alignment is accepted
    // and not used. The line spacing is a double because va_start after a
    // parameter that undergoes promotion (a float) is undefined.
    static QMComplexLabel* labelTTFWithText(const char* text, const char* fontName, unsigned fontSize, float wrapWidth,
                                            const engine::Color3B& colour, const char* extraText,
                                            engine::TextHAlignment alignment, double lineSpacing, ...);

    // "@n" replaced in order, stopping at the first key the text lacks.
    static std::string replaceArguments(std::string text, const std::vector<std::string>& arguments);
    // The runs before wrapping.
    static std::vector<ComplexLabelComponent> parseComponents(const std::string& text,
                                                              const ComplexLabelComponent& style);

    const std::vector<ComplexLabelComponent>& getComponents() const { return m_components; }

protected:
    [[nodiscard]] bool initWithText(const std::string& text, const std::string& fontName, unsigned fontSize, float wrapWidth,
                      const engine::Color3B& colour, const std::string& extraText, float lineSpacing);

private:
    void breakLines(float wrapWidth);
    void placeLabels(float wrapWidth, float lineSpacing);

    std::vector<ComplexLabelComponent> m_components;
};
