/*
 * Turns script text into a list of commands in one pass, checking arguments here so that mistakes
 * show up before anything runs. Each line loses its comment, its first word picks the kind, and
 * the kind decides how the rest is read. poseSample() serves both as the parser's check of pose
 * names and as the lookup when a pose is applied.
 */
#include "app/InputScript.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace app {

// Leaves x, y and z untouched for an unknown name. The tilted samples keep a length of about one
// g, since 0.5 squared plus 0.87 squared is roughly 1, which makes them tilts of about 60 degrees.
bool poseSample(const std::string& name, float& x, float& y, float& z)
{
    // Landscape phone against the forehead: upright, y is about -1. Tilted
    // down the screen faces the floor (z towards +1), tilted up the ceiling
    // (z towards -1).
    static const std::map<std::string, std::array<float, 3>> poses = {
        {"forehead", {0.0f, -1.0f, 0.0f}},
        {"down", {0.0f, -0.5f, 0.87f}},
        {"up", {0.0f, -0.5f, -0.87f}},
    };
    auto found = poses.find(name);
    if (found == poses.end())
        return false;
    x = found->second[0];
    y = found->second[1];
    z = found->second[2];
    return true;
}

// Appends to commands and stops at the first bad line, so on false the commands before that line
// are already in the list.
bool parseInputScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error)
{
    static const std::map<std::string, ScriptCommand::Kind> kinds = {
        {"down", ScriptCommand::Kind::TouchDown}, {"move", ScriptCommand::Kind::TouchMove},
        {"up", ScriptCommand::Kind::TouchUp},     {"tap", ScriptCommand::Kind::Tap},
        {"back", ScriptCommand::Kind::Back},      {"accel", ScriptCommand::Kind::Accelerate},
        {"pose", ScriptCommand::Kind::Pose},      {"wait", ScriptCommand::Kind::Wait},
        {"screenshot", ScriptCommand::Kind::Screenshot}, {"background", ScriptCommand::Kind::Background},
        {"foreground", ScriptCommand::Kind::Foreground}, {"log", ScriptCommand::Kind::Log},
        {"quit", ScriptCommand::Kind::Quit},     {"alert", ScriptCommand::Kind::Alert},
        {"context-lost", ScriptCommand::Kind::ContextLost},
        {"expect", ScriptCommand::Kind::Expect}, {"expect-not", ScriptCommand::Kind::ExpectNot},
        {"tree", ScriptCommand::Kind::Tree},     {"type", ScriptCommand::Kind::Type},
        {"key", ScriptCommand::Kind::Key},
    };

    std::string raw;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // The cut comes before any parsing, so no argument can hold a '#': "log round #2" logs
        // only "round ".
        if (auto hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        std::istringstream line(raw);
        std::string word;
        if (!(line >> word))
            continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        auto kind = kinds.find(word);
        if (kind == kinds.end())
            return fail("unknown command \"" + word + "\"");

        ScriptCommand command;
        command.kind = kind->second;
        command.line = lineNumber;
        switch (command.kind) {
        case ScriptCommand::Kind::TouchDown:
        case ScriptCommand::Kind::TouchMove:
        case ScriptCommand::Kind::TouchUp:
        case ScriptCommand::Kind::Tap:
            if (!(line >> command.x >> command.y))
                return fail(word + " needs X Y");
            // The id is optional: with nothing left to read, or with a word that is no number, it
            // ends up as 0.
            line >> command.touchId;
            break;
        case ScriptCommand::Kind::Accelerate:
            if (!(line >> command.x >> command.y >> command.z))
                return fail("accel needs X Y Z");
            break;
        case ScriptCommand::Kind::Pose:
            if (!(line >> command.text) || !poseSample(command.text, command.x, command.y, command.z))
                return fail("pose needs forehead, down or up");
            break;
        case ScriptCommand::Kind::Wait: {
            std::string amount;
            if (!(line >> amount))
                return fail("wait needs a number of frames or seconds (1.5s)");
            char* end = nullptr;
            double value = std::strtod(amount.c_str(), &end);
            std::string unit = end ? end : "";
            // Refuses text without a leading number, a negative value and any unit but "s".
            // Writing !(value >= 0) instead of value < 0 also catches NaN, which compares false
            // with everything.
            if (end == amount.c_str() || !(value >= 0) || (!unit.empty() && unit != "s"))
                return fail("wait needs a number of frames or seconds (1.5s)");
            const double frames = unit == "s" ? value * 60 : value;
            // Checked while still a double, because casting a value too large for an int is
            // undefined; this also stops "inf". "3600s" is exactly 216000 frames and passes.
            if (frames > kLongestWaitFrames)
                return fail("wait is longer than an hour (" + std::to_string(kLongestWaitFrames) + " frames)");
            // Seconds are rounded to the nearest frame, so "1.5s" gives 90 and "0.33s" gives 20
            // from 19.8. A plain frame count drops its fraction, so "2.9" gives 2.
            command.frames = unit == "s" ? static_cast<int>(std::lround(frames)) : static_cast<int>(frames);
            break;
        }
        case ScriptCommand::Kind::Screenshot:
            if (!(line >> command.text))
                return fail("screenshot needs a file name");
            break;
        case ScriptCommand::Kind::Alert:
            if (!(line >> command.text))
                return fail("alert needs a button (Ok or another)");
            break;
        case ScriptCommand::Kind::Expect:
        case ScriptCommand::Kind::ExpectNot:
            for (std::string name; line >> name;)
                command.names.push_back(name);
            if (command.names.empty())
                return fail(word + " needs one or more class names");
            break;
        case ScriptCommand::Kind::Log:
            std::getline(line >> std::ws, command.text);
            break;
        case ScriptCommand::Kind::Type:
            // Up to a comment; blanks at the end are the script's, not the text's.
            std::getline(line >> std::ws, command.text);
            // For "hi  " the last kept character is at 1, so erasing starts at 2. If only blanks
            // are left, find_last_not_of returns npos, adding 1 wraps to 0 and the whole text
            // goes, which the next check refuses.
            command.text.erase(command.text.find_last_not_of(" \t\r") + 1);
            if (command.text.empty())
                return fail("type needs the text to type");
            break;
        case ScriptCommand::Kind::Key:
            if (!(line >> command.text) || (command.text != "return" && command.text != "backspace"))
                return fail("key needs return or backspace");
            break;
        // These kinds take no arguments, and whatever follows the word is ignored.
        default:
            break;
        }
        commands.push_back(command);
    }
    return true;
}

} // namespace app
