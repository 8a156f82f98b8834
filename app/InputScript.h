#pragma once

#include <istream>
#include <string>
#include <vector>

namespace app {

// One line of an input script. Coordinates are design points (1136 x 640,
// origin bottom-left); accelerometer samples are in g as the phone reports
// them ("pose" names a phone pose instead).
struct ScriptCommand {
    enum class Kind {
        TouchDown,  // down X Y [ID]
        TouchMove,  // move X Y [ID]
        TouchUp,    // up X Y [ID]
        Tap,        // tap X Y: down, one frame, up
        Back,       // back
        Accelerate, // accel X Y Z
        Pose,       // pose forehead|down|up
        Wait,       // wait FRAMES | wait 1.5s (an hour at most)
        Screenshot, // screenshot FILE.png: the frame as it stands; later commands run from the next frame
        Background, // background
        Foreground, // foreground
        Log,        // log TEXT
        Alert,      // alert BUTTON: answers the open dialog ("Ok" or another)
        ContextLost, // context-lost: the rendering context is recreated
        Quit,       // quit
        Expect,     // expect CLASS...: each class has a visible node in the running scene
        ExpectNot,  // expect-not CLASS...: none of them has
        Tree,       // tree: prints the running scene's visible nodes
        Type,       // type TEXT: the keyboard types the rest of the line into the focused edit box
        Key,        // key return|backspace: the keyboard's key for the focused edit box
    };

    Kind kind = Kind::Wait;
    float x = 0, y = 0, z = 0;
    int touchId = 0;
    int frames = 0;
    std::string text;
    int line = 0;
    std::vector<std::string> names; // expect / expect-not
};

// The longest wait a script may ask for: an hour of frames at 60 fps.
constexpr int kLongestWaitFrames = 60 * 60 * 60;

// Parses a whole script; '#' starts a comment. Returns false with a message
// naming the line when something cannot be read.
bool parseInputScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& error);

// The accelerometer sample of a named pose, or false for an unknown name.
bool poseSample(const std::string& name, float& x, float& y, float& z);

} // namespace app
