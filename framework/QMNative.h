#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Calls into the app's Java side. Each call is synchronous and runs on the
// calling thread (the game calls from the rendering thread). A method the
// Java side does not have answers "" without anything being called.

// A static method (String, String, String) -> String of the class.
std::string QMCallJava(const std::string& className, const std::string& method, const std::string& a,
                       const std::string& b, const std::string& c);
// A static method () -> String of the class.
std::string QMCallJavaVoid(const std::string& className, const std::string& method);
// The framework's generic entry: NativeInvoke(command, arguments, platform
// name) of "org/quarrymint/QMNativeInterface"; "" when there is no reply.
std::string QMCallJavaSimple(const std::string& command, const std::string& arguments);

// The Java side splits a command's argument text at every "###" as it
// stands, so a free text (a deck name, a word, a title, a message) must not
// bring one into the joined text, nor a '#' at either end that would merge
// with a separator. Such '#' signs (every run of three or more, and the runs
// at the start and the end) become full-width "＃", which looks the same to
// the player; one or two inside the text stay.
std::string QMSafeField(std::string_view text);
// The fields, each made safe, joined with "###".
std::string QMJoinFields(std::initializer_list<std::string_view> fields);
