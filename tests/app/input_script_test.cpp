/*
 * Checks app::parseInputScript, which turns a script with one command a line into ScriptCommand
 * records, or returns false with an error that names the line. The first two tests read good
 * scripts and look at single fields; the last runs a table of bad scripts and compares the whole
 * message.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <sstream>

using app::ScriptCommand;

TEST(InputScript, ReadsEveryCommand)
{
    std::istringstream in(R"(# a round
down 100 200
move 110.5 200 1
up 120 200
tap 568 320
back
accel 0 -1 0.25
pose down
wait 30
wait 1.5s
screenshot shots/main.png
background
foreground
log hello there
quit
expect MainLayer PackEntranceLayer
)");
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(app::parseInputScript(in, commands, error)) << error;
    // Sixteen lines give fifteen commands because the opening comment makes none. The check stops
    // the test here, before an index could run past the end.
    ASSERT_EQ(commands.size(), 15u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::TouchDown);
    EXPECT_FLOAT_EQ(commands[1].x, 110.5f);
    EXPECT_EQ(commands[1].touchId, 1);
    EXPECT_FLOAT_EQ(commands[5].z, 0.25f);
    EXPECT_EQ(commands[6].kind, ScriptCommand::Kind::Pose);
    EXPECT_GT(commands[6].z, 0.5f) << "tilted down: screen to the floor";
    EXPECT_EQ(commands[7].frames, 30);
    // Seconds become frames at 60 a second, so 1.5 s is 90.
    EXPECT_EQ(commands[8].frames, 90);
    EXPECT_EQ(commands[9].text, "shots/main.png");
    EXPECT_EQ(commands[14].kind, ScriptCommand::Kind::Expect);
    EXPECT_EQ(commands[14].names, (std::vector<std::string>{"MainLayer", "PackEntranceLayer"}));
    EXPECT_EQ(commands[12].text, "hello there");
    EXPECT_EQ(commands[13].line, 15);
}

TEST(InputScript, ReadsTypedTextAndKeys)
{
    // The text is the rest of the line, inner blanks included.
    std::istringstream in("type 熊猫\ntype  ice  cream # the flavour\nkey return\nkey backspace\n");
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(app::parseInputScript(in, commands, error)) << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Type);
    EXPECT_EQ(commands[0].text, "熊猫");
    // The blanks before the text and the comment with the blank before it are dropped, while the
    // two blanks between the words stay.
    EXPECT_EQ(commands[1].text, "ice  cream");
    EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(commands[2].text, "return");
    EXPECT_EQ(commands[3].text, "backspace");
}

TEST(InputScript, NamesTheLineOfAnError)
{
    const std::pair<const char*, const char*> cases[] = {
        {"jump 1 2", "line 1: unknown command \"jump\""},
        {"\n\ndown 5", "line 3: down needs X Y"},
        {"pose sideways", "line 1: pose needs forehead, down or up"},
        {"wait soon", "line 1: wait needs a number of frames or seconds (1.5s)"},
        {"wait 2m", "line 1: wait needs a number of frames or seconds (1.5s)"},
        {"wait nan", "line 1: wait needs a number of frames or seconds (1.5s)"},
        {"log x\nwait 1e12", "line 2: wait is longer than an hour (216000 frames)"},
        {"wait 3600.1s", "line 1: wait is longer than an hour (216000 frames)"},
        {"wait inf", "line 1: wait is longer than an hour (216000 frames)"},
        {"type", "line 1: type needs the text to type"},
        {"type   # a comment", "line 1: type needs the text to type"},
        {"key enter", "line 1: key needs return or backspace"},
        {"key", "line 1: key needs return or backspace"},
    };
    // These checks do not stop the loop, so one wrong message does not hide the cases after it,
    // and the script is printed to tell which one failed.
    for (const auto& [script, message] : cases) {
        std::istringstream in(script);
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(app::parseInputScript(in, commands, error)) << script;
        EXPECT_EQ(error, message);
    }
}
