#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// The random numbers of question picking, shuffles and the rapport score:
// the 48-bit generator unless a source was set (tests script the draws).
class GameRandom {
public:
    // Values in [0, 2^31); anything else is masked into that range.
    using Source = std::function<long()>;

    static long next();
    static void seed(long value);
    // An empty source restores the 48-bit generator.
    static void setSource(Source source);

    // Uniform in [0, 1).
    static double uniform();
    // next() mod n; 0 for n 0.
    static std::size_t below(std::size_t n);

    // Forward swap shuffle: for i = 1 .. n-1 swap i with next() mod (i + 1).
    template <class T>
    static void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = 1; i < items.size(); ++i) {
            std::size_t j = below(i + 1);
            if (j != i)
                std::swap(items[i], items[j]);
        }
    }
};
