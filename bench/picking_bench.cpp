// Question picks over the generated deck tables with a full black list.
#include "game/MetaData.h"
#include "game/Player.h"

#include "framework/QMData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Takes the nearest rank, rounded up: 300 values give (28500 + 99) / 100 = 285, so index 284. A
// single value gives index 0, and an empty list gives 0. The input is const, so a copy is sorted.
double percentile95(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[(sorted.size() * 95 + 99) / 100 - 1];
}

// A black list of 150 words that the tables hold, so lookups hit as in play.
void fillBlackList()
{
    Player* player = Player::shared();
    player->eraseBlackList();
    // The limit of ten decks ends the loop even if repeated words keep the list from filling.
    for (int round = 0; player->getBlackList().size() < Player::kBlackListSize && round < 10; ++round)
        for (const Question& q : MetaData::shared()->generateRandQuestions(false))
            if (player->getBlackList().size() < Player::kBlackListSize)
                player->addToBlackList(q.word);
}

void randomDeck(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Question> words = MetaData::shared()->generateRandQuestions(false);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(words);
    }
}

void namedDeck(benchmark::State& state)
{
    // The name is looked up before the timed loop, so only the pick is measured. at throws if
    // there is no entry 1.
    const std::string deck = MetaData::shared()->getChannelNameByIndex().at(1);
    for (auto _ : state) {
        std::vector<Question> words = MetaData::shared()->generateQuestions(deck, false);
        benchmark::DoNotOptimize(words);
    }
}

// One pick a repetition: the aggregates are the picks' median and p95.
BENCHMARK(randomDeck)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)
    ->ComputeStatistics("p95", percentile95)->ReportAggregatesOnly(true);
BENCHMARK(namedDeck)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(300)
    ->ComputeStatistics("p95", percentile95)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // mkdtemp writes the unique name over the X's, so this must be a writable array.
    char home[] = "/tmp/tq_bench_picking_XXXXXX";
    if (!::mkdtemp(home))
        return 1;
    ::setenv("TUMBLEQUIZ_HOME", home, 1);
    if (!MetaData::shared()->getChannels()) {
        std::fprintf(stderr, "no deck tables under the build tree\n");
        return 1;
    }
    // The list is filled before the benchmarks run, so its own picks stay out of the timings.
    fillBlackList();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system((std::string("rm -rf ") + home).c_str());
    return 0;
}
