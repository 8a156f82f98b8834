#include "game_support.h"

#include "utils/TEA.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

using gametest::GameTest;

namespace {

// A child process saves generation after generation of the player's save,
// a custom deck and a user default, and reports each finished generation
// down a pipe; it is killed at a random moment. Each file must then hold
// the last reported generation or the one being written, never an older
// one and never a torn file.
class CrashConsistency : public GameTest {
protected:
    static constexpr const char* kKey = "crashGeneration";

    [[noreturn]] static void saveForever(int report, std::int64_t generation)
    {
        Player* player = Player::shared();
        for (;; ++generation) {
            player->setPills(static_cast<int>(generation));
            bool ok = player->save();
            player->getCustomCards()[0].name = std::to_string(generation);
            ok = player->saveCustomCards() && ok;
            engine::UserDefault::getInstance()->setIntegerForKey(kKey, static_cast<int>(generation));
            if (!ok || ::write(report, &generation, sizeof generation) != sizeof generation)
                ::_exit(1);
        }
    }

    // Kills the child at a random moment after its first report; the last
    // generation it reported.
    static std::int64_t runAndKill(std::int64_t start, std::mt19937& random)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            saveForever(fds[1], start);
        }
        ::close(fds[1]);
        std::int64_t last = -1;
        pollfd first{fds[0], POLLIN, 0};
        EXPECT_EQ(::poll(&first, 1, 30000), 1) << "the child never finished a generation";
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";
        std::int64_t reported;
        while (::read(fds[0], &reported, sizeof reported) == sizeof reported)
            last = reported;
        ::close(fds[0]);
        return last;
    }
};

} // namespace

TEST_F(CrashConsistency, EveryFileIsTheOldOrTheNewStateAfterAKill)
{
    (void)Player::shared()->load();
    Player::shared()->addCustomCardFiles("deck.qjs");
    Card card;
    card.name = "0";
    Player::shared()->addCustomCard(card);
    ASSERT_TRUE(Player::shared()->saveCustomCardsAndFiles());
    ASSERT_TRUE(Player::shared()->save());

    std::mt19937 random(20261226);
    std::int64_t start = 1;
    for (int kill = 0; kill < 25; ++kill) {
        restart();
        (void)Player::shared()->load();
        Player::shared()->loadCustomCardsAndFiles();
        const std::int64_t last = runAndKill(start, random);
        ASSERT_GE(last, start);
        const auto ok = [last](std::int64_t value) { return value == last || value == last + 1; };

        restart();
        (void)Player::shared()->load();
        EXPECT_FALSE(Player::shared()->isFirstTimeLaunch()) << "kill " << kill << ": the save did not load";
        EXPECT_PRED1(ok, Player::shared()->getPills()) << "kill " << kill << ", last " << last;
        Player::shared()->loadCustomCardsAndFiles();
        ASSERT_EQ(Player::shared()->getCustomCards().size(), 1u) << "kill " << kill;
        EXPECT_PRED1(ok, std::stoll("0" + Player::shared()->getCustomCards()[0].name)) << "kill " << kill;
        EXPECT_PRED1(ok, engine::UserDefault::getInstance()->getIntegerForKey(kKey)) << "kill " << kill;
        start = last + 2;
    }
}
