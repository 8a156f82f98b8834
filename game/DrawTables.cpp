/*
 * Flattens the deck and category tables into one word array, with the decks' categories as spans
 * over it. The constructor first gathers words and records offsets, then makes the spans, then
 * fills the decks from them. Lookups by array pointer reuse those spans, and unknown arrays are
 * collected on demand.
 */
#include "game/DrawTables.h"

#include "game/TableValues.h"

#include <algorithm>

using tables::count;
using tables::element;
using tables::member;
using tables::text;

DrawTables::DrawTables(const QMData* channels, const QMData* category)
{
    // Where each category array's words start and end in m_words; the spans
    // are made once m_words stops growing.
    struct Range {
        std::size_t first;
        std::size_t size;
    };
    std::unordered_map<const QMData*, Range> ranges;
    struct Pair {
        std::int64_t weight;
        const QMData* words;
    };
    std::vector<std::vector<Pair>> pairs(static_cast<std::size_t>(count(channels)));
    for (int d = 0; d < count(channels); ++d) {
        const QMData* deck = element(channels, d);
        // The total covers the whole deck, including pairs skipped below: with weights 3 and 5,
        // the 5 having no words, it is 8 while the kept weight is 3.
        m_decks.push_back(Deck{tables::weightTotal(deck), {}});
        const QMData* categories = member(deck, "category");
        for (int i = 0; i < count(categories); ++i) {
            const QMData* pair = element(categories, i);
            const QMData* words = member(category, text(element(pair, 0)));
            if (count(words) < 1)
                continue;
            pairs[static_cast<std::size_t>(d)].push_back(Pair{tables::weightOf(pair), words});
            // Keyed by array address, so a category named by several decks is stored once.
            if (!ranges.count(words)) {
                const std::size_t first = m_words.size();
                collect(words, m_words);
                ranges[words] = Range{first, m_words.size() - first};
            }
        }
    }
    // Growth of m_words could reallocate it and leave earlier spans dangling.
    const std::span<const Word> all(m_words);
    for (const auto& [words, range] : ranges)
        m_byArray[words] = all.subspan(range.first, range.size);
    for (std::size_t d = 0; d < pairs.size(); ++d)
        for (const Pair& pair : pairs[d])
            m_decks[d].categories.push_back(Category{pair.weight, m_byArray.at(pair.words)});
}

std::span<const DrawTables::Word> DrawTables::wordsOf(const QMData* words, std::vector<Word>& scratch) const
{
    if (auto found = m_byArray.find(words); found != m_byArray.end())
        return found->second;
    // The result then views scratch and holds only until scratch is next changed.
    scratch.clear();
    collect(words, scratch);
    return scratch;
}

void DrawTables::collect(const QMData* words, std::vector<Word>& out)
{
    const int size = count(words);
    out.reserve(out.size() + static_cast<std::size_t>(std::max(size, 0)));
    for (int i = 0; i < size; ++i) {
        const QMData* word = element(words, i);
        const std::string_view wordText = text(element(word, 0));
        out.push_back(Word{word, wordText, WordTextHash{}(wordText)});
    }
}
