/*
 * Draws random integers from a replaceable source, falling back to lrand48, and derives the other
 * forms from them.
 */
#include "game/GameRandom.h"

#include <cstdlib>

namespace {

GameRandom::Source& source()
{
    static GameRandom::Source current;
    return current;
}

} // namespace

long GameRandom::next()
{
    if (source())
        return source()() & 0x7fffffffL;
    return lrand48();
}

void GameRandom::seed(long value) { srand48(value); }

void GameRandom::setSource(Source replacement) { source() = std::move(replacement); }

// Dividing by 2^31 keeps the largest draw, 2147483647, below 1.
double GameRandom::uniform() { return static_cast<double>(next()) / 2147483648.0; }

std::size_t GameRandom::below(std::size_t n)
{
    if (n == 0)
        return 0;
    return static_cast<std::size_t>(next()) % n;
}
