/*
 * Fills lines up to a width limit, measuring text through a function the caller supplies. The
 * paragraph is cut into units first, and units then join the current line until the next one no
 * longer fits. Nothing is kept between calls; finished lines go straight into the caller's vector.
 */
#include "engine/text/LineBreaker.h"

#include "engine/text/Utf8.h"

namespace engine {

namespace {

bool isBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

bool allBlanks(const std::string& unit)
{
    std::size_t pos = 0;
    while (pos < unit.size())
        if (!isBlank(utf8::next(unit, pos)))
            return false;
    return true;
}

std::string trimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    // An ideographic space is three bytes.
    while (text.size() >= 3 && text.compare(text.size() - 3, 3, "\xE3\x80\x80") == 0)
        text.resize(text.size() - 3);
    return text;
}

} // namespace

std::vector<std::string> LineBreaker::breakUnits(const std::string& paragraph)
{
    enum class Kind { None, Blank, Wide, Word };
    std::vector<std::string> units;
    Kind last = Kind::None;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
        std::size_t start = pos;
        char32_t cp = utf8::next(paragraph, pos);
        Kind kind = isBlank(cp) ? Kind::Blank : utf8::isWideCharacter(cp) ? Kind::Wide : Kind::Word;
        // Wide characters are not merged, so each can start a line: "ab" followed by two
        // ideographs gives three units.
        if (kind == last && kind != Kind::Wide)
            units.back().append(paragraph, start, pos - start);
        else
            units.emplace_back(paragraph, start, pos - start);
        last = kind;
    }
    return units;
}

void LineBreaker::wrap(const std::string& paragraph, int maxWidth, const Measure& measure,
                       std::vector<std::string>& lines)
{
    std::string line;
    for (const std::string& unit : breakUnits(paragraph)) {
        if (measure(line + unit) <= maxWidth) {
            line += unit;
            continue;
        }
        // Blanks that overflow end the line and are dropped. Blank runs are merged, so the next
        // unit is a word or wide character.
        if (allBlanks(unit)) {
            lines.push_back(trimRight(line));
            line.clear();
            continue;
        }
        std::string done = trimRight(line);
        // Empty when an overlong word comes first; pushing it would add a stray empty line.
        if (!done.empty())
            lines.push_back(done);
        line.clear();
        if (measure(unit) <= maxWidth) {
            line = unit;
            continue;
        }
        std::size_t pos = 0;
        while (pos < unit.size()) {
            std::size_t start = pos;
            utf8::next(unit, pos);
            std::string piece = unit.substr(start, pos - start);
            // An empty line takes its piece even if that alone exceeds the limit, so no empty line
            // is pushed before it.
            if (!line.empty() && measure(line + piece) > maxWidth) {
                lines.push_back(line);
                line.clear();
            }
            line += piece;
        }
    }
    lines.push_back(line);
}

} // namespace engine
