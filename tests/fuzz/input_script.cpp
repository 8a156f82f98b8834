// The headless shell's input script.
#include "FuzzSupport.h"

#include "app/InputScript.h"

#include <sstream>
#include <string>
#include <vector>

// Hands the input to the script parser as a text stream; neither the parsed commands nor the error
// text are checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(fuzzsupport::text(data, size));
    std::vector<app::ScriptCommand> commands;
    std::string error;
    app::parseInputScript(in, commands, error);
    return 0;
}
