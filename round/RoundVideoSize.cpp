/*
 * Turns the text answers of two static Java methods into numbers and keeps each in a file-level
 * int, where 0 doubles as not yet known.
 */
#include "round/RoundVideoSize.h"

#include "host/JavaBridge.h"

#include <cstdlib>
#include <string>

namespace {

int s_width = 0;
int s_height = 0;

int askJava(const char* method)
{
    host::CallResult result = host::JavaBridge::shared().callStatic("com/pelmarigons/tumblequiz/GameActivity", method,
                                                                    "()Ljava/lang/String;");
    std::string text = result.called() ? result.value.toString() : std::string();
    // Text that does not begin with a number gives 0, so the next query asks Java again.
    return std::atoi(text.c_str());
}

} // namespace

int RoundVideoSize::width()
{
    if (s_width == 0)
        s_width = askJava("getVideoWidth");
    return s_width;
}

int RoundVideoSize::height()
{
    if (s_height == 0)
        s_height = askJava("getVideoHeight");
    return s_height;
}

void RoundVideoSize::reset()
{
    s_width = 0;
    s_height = 0;
}
