/*
 * Turns marked-up text into positioned TTF labels in a fixed sequence. The arguments are put into
 * the text first, then parseComponents cuts it into styled runs, breakLines splits those runs to
 * the wrap width and gives each its x, and placeLabels makes the labels and finds their heights.
 * The last two steps share m_components, and placeLabels recognises a new line by an x of 0, so it
 * has to run after breakLines.
 */
#include "ui/QMComplexLabel.h"

#include "framework/QMFunctions.h"

#include "engine/base/Array.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

using namespace engine;

QMComplexLabel* QMComplexLabel::labelTTFWithText(const char* text, const char* fontName, unsigned fontSize,
                                                 float wrapWidth, const Color3B& colour, const char* extraText,
                                                 TextHAlignment, double lineSpacing, ...)
{
    std::vector<std::string> arguments;
    va_list list;
    va_start(list, lineSpacing);
    // Reading stops at the tenth argument even without a null, so a caller passing ten texts may
    // leave the terminator out; with fewer it is required.
    while (arguments.size() < kMaxArguments) {
        const char* argument = va_arg(list, const char*);
        if (!argument)
            break;
        arguments.emplace_back(argument);
    }
    va_end(list);

    auto* label = new QMComplexLabel();
    // Arguments go in before parsing, so braces and bars inside an argument act as markup.
    if (!label->initWithText(replaceArguments(text ? text : "", arguments), fontName ? fontName : "", fontSize,
                             wrapWidth, colour, extraText ? extraText : "", static_cast<float>(lineSpacing))) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// With three arguments, "@1 and @3" gets only "@1" replaced: "@2" is absent, so the loop ends
// there and "@3" stays as text. Keys inside an argument already inserted are found by later rounds
// too.
std::string QMComplexLabel::replaceArguments(std::string text, const std::vector<std::string>& arguments)
{
    for (int i = 1; i <= kMaxArguments && static_cast<std::size_t>(i) <= arguments.size(); ++i) {
        std::string key = "@" + std::to_string(i);
        if (text.find(key) == std::string::npos)
            break;
        QMStringReplace(text, key, arguments[static_cast<std::size_t>(i - 1)]);
    }
    return text;
}

// Reads one character at a time, with `field` counting the bars seen inside braces: 0 text, 1
// colour, 2 extra, 3 size. "Hi {Bob|RED||20}!" gives three runs: "Hi " in the base style, "Bob" in
// RED at size 20, and "!" in the base style again.
std::vector<ComplexLabelComponent> QMComplexLabel::parseComponents(const std::string& text,
                                                                   const ComplexLabelComponent& style)
{
    std::vector<ComplexLabelComponent> components;
    ComplexLabelComponent current = style;
    bool styled = false;
    int field = 0;
    std::string colourName, size;
    // Ends the current run and resets to the base style. An empty plain run is dropped, but a
    // styled one is kept even when empty. Colour and size replace the base values only if their
    // bar was reached, so "{Bob}" looks like plain text.
    auto close = [&] {
        if (styled) {
            if (field >= 1)
                current.colour = QMColorFromName(colourName.c_str());
            if (field >= 3)
                current.fontSize = static_cast<unsigned>(std::strtoul(size.c_str(), nullptr, 10));
            components.push_back(current);
        } else if (!current.text.empty()) {
            components.push_back(current);
        }
        current = style;
        styled = false;
        field = 0;
        colourName.clear();
        size.clear();
    };
    for (char c : text) {
        if (!styled) {
            if (c == '{') {
                close();
                styled = true;
            } else {
                current.text.push_back(c);
            }
            continue;
        }
        if (c == '}') {
            // A bar after the third falls through to the size field, where strtoul stops at it.
            close();
        } else if (c == '|' && field < 3) {
            ++field;
        } else {
            switch (field) {
            case 0: current.text.push_back(c); break;
            case 1: colourName.push_back(c); break;
            case 2: current.extraText.push_back(c); break;
            default: size.push_back(c); break;
            }
        }
    }
    // Stores the trailing plain text, and also a styled run whose closing brace never came.
    close();
    return components;
}

bool QMComplexLabel::initWithText(const std::string& text, const std::string& fontName, unsigned fontSize,
                                  float wrapWidth, const Color3B& colour, const std::string& extraText,
                                  float lineSpacing)
{
    if (!QMLayer::init())
        return false;
    ignoreAnchorPointForPosition(false);
    ComplexLabelComponent style;
    style.fontName = fontName;
    style.fontSize = fontSize;
    style.colour = colour;
    style.extraText = extraText;
    m_components = parseComponents(text, style);
    breakLines(wrapWidth);
    placeLabels(wrapWidth, lineSpacing);
    return true;
}

// Works through the list while growing it: whatever does not belong on the current line is
// inserted right after run i with newLine set, and the next pass treats it as a run of its own.
void QMComplexLabel::breakLines(float wrapWidth)
{
    float remaining = wrapWidth;
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        if (i == 0 || m_components[i].newLine)
            remaining = wrapWidth;
        ComplexLabelComponent& part = m_components[i];

        std::size_t lineBreak = part.text.find('\n');
        std::size_t escaped = part.text.find("\\n");
        std::size_t breakLength = 1;
        // Whichever kind of break comes first wins; the written-out form takes two characters, a
        // real newline one.
        if (escaped != std::string::npos && (lineBreak == std::string::npos || escaped < lineBreak)) {
            lineBreak = escaped;
            breakLength = 2;
        }
        if (lineBreak != std::string::npos) {
            ComplexLabelComponent rest = part;
            rest.text = part.text.substr(lineBreak + breakLength);
            rest.newLine = true;
            part.text.resize(lineBreak);
            m_components.insert(m_components.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }

        // Fetched again because the insert above may have moved the vector's storage, leaving
        // `part` dangling; the same goes for `placed` below.
        ComplexLabelComponent& fitted = m_components[i];
        float width = 0;
        std::size_t fits = static_cast<std::size_t>(std::max(
            0, QMCountStringCanDisplayInWidth(fitted.text.c_str(), fitted.fontName.c_str(),
                                              static_cast<int>(fitted.fontSize), remaining, &width)));
        bool lineStart = remaining >= wrapWidth;
        // A line must take at least one character, or a glyph wider than the
        // whole width would start new lines for ever.
        if (fits == 0 && lineStart && !fitted.text.empty()) {
            // Counted in bytes and never below 1, so each pass shortens the text that is left.
            fits = static_cast<std::size_t>(std::max(1, QMUTFStringBytes(fitted.text.c_str())));
            width = static_cast<float>(QMMeasureStringWidth(fitted.text.c_str(), static_cast<int>(fits),
                                                            fitted.fontName.c_str(),
                                                            static_cast<int>(fitted.fontSize)));
        }
        if (fits < fitted.text.size()) {
            ComplexLabelComponent rest = fitted;
            rest.text = fitted.text.substr(fits);
            rest.newLine = true;
            fitted.text.resize(fits);
            // Nothing fitted in the rest of a line already begun: this run stays behind empty and
            // its whole text moves to the next line.
            if (fits == 0)
                width = 0;
            m_components.insert(m_components.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
        }
        ComplexLabelComponent& placed = m_components[i];
        // The x is the width already used: at wrap width 200 with 150 remaining, the run starts at
        // 50.
        placed.x = wrapWidth - remaining;
        remaining -= width;
    }
}

void QMComplexLabel::placeLabels(float wrapWidth, float lineSpacing)
{
    float y = 0;
    float lineHeight = 0;
    float firstLineHeight = 0;
    std::vector<LabelTTF*> labels;
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        const ComplexLabelComponent& part = m_components[i];
        LabelTTF* label =
            LabelTTF::create(part.text, part.fontName, static_cast<float>(part.fontSize));
        if (!label)
            continue;
        // The first run also has x 0, but there is no line above it to step down from.
        if (i > 0 && part.x == 0) {
            y -= lineHeight + lineSpacing;
            lineHeight = 0;
        }
        label->setColor(part.colour);
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(part.x, y));
        lineHeight = std::max(lineHeight, label->getContentSize().height);
        if (y == 0)
            firstLineHeight = lineHeight;
        addChild(label);
        labels.push_back(label);
    }
    // The first line's height counts too, so that the whole text lies inside
    // the content box once the lowest line sits at 0.
    float lowest = std::fabs(y);
    setContentSize(Size(wrapWidth, lowest + firstLineHeight));
    for (LabelTTF* label : labels)
        label->setPosition(label->getPosition() + Point(0, lowest));
}
