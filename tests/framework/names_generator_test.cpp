/*
 * Checks that QMNameGenerator joins a surname and a given name taken from a JSON file, with 0
 * choosing the male list and 1 the female one. The helper writes small name files for the tests to
 * load. Repeatable draws rest on the process-wide srand48 seed, which one test sets itself.
 */
#include "framework/QMNameGenerator.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Replaces a file of the same name from an earlier run and creates the directories when they are
// missing.
std::string writeNameFile(const std::string& name, const std::string& json)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TQ_BINARY_DIR) / "test_framework_tmp" / "names";
    fs::create_directories(dir);
    fs::path path = dir / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone gets the path to load.
    std::ofstream(path) << json;
    return path.string();
}

TEST(NameGenerator, OneNameEachGivesThatName)
{
    QMNameGenerator generator;
    ASSERT_TRUE(generator.loadNameFile(
        writeNameFile("one.json", R"({"surnames": ["王"], "male": ["小明"], "female": ["小红"]})").c_str()));
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(generator.generateName(0), "王小明");
        EXPECT_STREQ(generator.generateName(1), "王小红");
    }
}

TEST(NameGenerator, SeededDrawsRepeatAndComeFromTheRightList)
{
    QMNameGenerator generator;
    ASSERT_TRUE(generator.loadNameFile(writeNameFile(
        "many.json", R"({"surnames": ["赵", "钱", "孙"], "male": ["强", "伟"], "female": ["芳", "丽", "娜"]})")
                                           .c_str()));
    auto draw = [&] {
        std::vector<std::string> names;
        // Even positions draw male names and odd ones female, which the checks below rely on when
        // they split by i % 2.
        for (int i = 0; i < 30; ++i)
            names.emplace_back(generator.generateName(i % 2));
        return names;
    };
    // Seeding twice with the same value must give the same thirty names; a generator with a random
    // source of its own would fail here.
    srand48(7);
    std::vector<std::string> first = draw();
    srand48(7);
    EXPECT_EQ(draw(), first);

    std::set<std::string> surnames, female;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Each surname in the file is one character of three UTF-8 bytes, so the split falls after
        // byte 3. Longer surnames would need another rule.
        std::string surname = first[i].substr(0, 3), given = first[i].substr(3);
        surnames.insert(surname);
        if (i % 2)
            female.insert(given);
        else
            EXPECT_TRUE(given == "强" || given == "伟") << first[i];
    }
    // Thirty surnames and fifteen female names must hit all three entries under this seed. Another
    // seed, or another number of draws per name, could miss one.
    EXPECT_EQ(surnames, (std::set<std::string>{"赵", "钱", "孙"}));
    EXPECT_EQ(female, (std::set<std::string>{"芳", "丽", "娜"}));
}

TEST(NameGenerator, MissingOrEmptyListsGiveNoName)
{
    QMNameGenerator generator;
    EXPECT_STREQ(generator.generateName(0), "");
    // One empty list is enough to reject the file, although the other two have entries, and names
    // stay empty afterwards.
    EXPECT_FALSE(generator.loadNameFile(writeNameFile("empty.json", R"({"surnames": [], "male": ["a"], "female": ["b"]})").c_str()));
    EXPECT_STREQ(generator.generateName(1), "");
    EXPECT_FALSE(generator.loadNameFile("/nonexistent/names.json"));
    EXPECT_STREQ(generator.generateName(0), "");
}

} // namespace
