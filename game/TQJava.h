#pragma once

#include "host/Value.h"

#include <string>
#include <vector>

// Typed calls of the static methods of the game's own Java classes
// ("com/pelmarigons/tumblequiz/" + class). A method the Java side lacks
// answers false, 0 or nothing.
namespace TQJava {

std::string classPath(const std::string& className);

bool callBool(const std::string& className, const std::string& method);
int callInt(const std::string& className, const std::string& method);
float callFloat(const std::string& className, const std::string& method);
void callVoid(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<host::Value>& args = {});

} // namespace TQJava
