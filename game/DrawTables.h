#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QMData;

// The deck and category tables laid out for the random deck's draw, which
// reads every word of every category. In the variant tree five objects stand
// between a category and a word's text, and on a busy machine each of them
// is a cache miss; here a category's words lie side by side with their
// texts' hashes. Built from the tables as they are set: the tables are not
// edited afterwards.
class DrawTables {
public:
    struct Word {
        // The table's [word, remark, image]; null where the table holds no variant.
        const QMData* entry = nullptr;
        std::string_view text;
        std::size_t hash = 0;
    };
    struct Category {
        std::int64_t weight = 0;
        std::span<const Word> words;
    };
    struct Deck {
        // The sum of the deck's weights.
        std::int64_t total = 0;
        // The pairs in table order whose category holds at least one word.
        std::vector<Category> categories;
    };

    DrawTables() = default;
    DrawTables(const QMData* channels, const QMData* category);
    DrawTables(const DrawTables&) = delete;
    DrawTables& operator=(const DrawTables&) = delete;
    DrawTables(DrawTables&&) = default;
    DrawTables& operator=(DrawTables&&) = default;

    // Every deck of the table, in table order.
    const std::vector<Deck>& decks() const { return m_decks; }
    // The words of a category array the decks name, or else of any array,
    // collected into scratch.
    std::span<const Word> wordsOf(const QMData* words, std::vector<Word>& scratch) const;

    static void collect(const QMData* words, std::vector<Word>& out);

private:
    std::vector<Word> m_words;
    std::vector<Deck> m_decks;
    std::unordered_map<const QMData*, std::span<const Word>> m_byArray;
};

// Hashes and compares word texts, a table word by its stored hash, so that
// looking a table word up hashes nothing.
struct WordTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    std::size_t operator()(const DrawTables::Word& word) const { return word.hash; }
};

struct WordTextEqual {
    using is_transparent = void;
    static std::string_view textOf(std::string_view text) { return text; }
    static std::string_view textOf(const DrawTables::Word& word) { return word.text; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return textOf(a) == textOf(b);
    }
};

using WordTextSet = std::unordered_set<std::string_view, WordTextHash, WordTextEqual>;
