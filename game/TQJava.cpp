/*
 * Wraps static Java calls so that callers give only a short class name and get a plain value back.
 * Each typed call passes a fixed JNI signature for a method without arguments, such as "()Z" for a
 * boolean result, and checks called() before reading the value.
 */
#include "game/TQJava.h"

#include "host/JavaBridge.h"

namespace TQJava {

namespace {

host::CallResult call(const std::string& className, const std::string& method, const char* signature,
                      const std::vector<host::Value>& args = {})
{
    return host::JavaBridge::shared().callStatic(classPath(className), method, signature, args);
}

} // namespace

std::string classPath(const std::string& className) { return "com/pelmarigons/tumblequiz/" + className; }

bool callBool(const std::string& className, const std::string& method)
{
    host::CallResult result = call(className, method, "()Z");
    return result.called() && result.value.toBool();
}

int callInt(const std::string& className, const std::string& method)
{
    host::CallResult result = call(className, method, "()I");
    return result.called() ? result.value.toInt() : 0;
}

float callFloat(const std::string& className, const std::string& method)
{
    host::CallResult result = call(className, method, "()F");
    return result.called() ? result.value.toFloat() : 0.0f;
}

void callVoid(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<host::Value>& args)
{
    // The result is dropped, so a caller cannot tell whether the method ran.
    call(className, method, signature.c_str(), args);
}

} // namespace TQJava
