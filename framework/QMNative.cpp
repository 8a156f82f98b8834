/*
 * Turns framework commands into static Java method calls and packs several text fields into the
 * one argument string such a command takes. QMJoinFields passes each field through QMSafeField
 * before joining, so the separators in the result come only from the join.
 */
#include "framework/QMNative.h"

#include "framework/QMPlatform.h"
#include "framework/QMPlatformImpl.h"

#include "host/JavaBridge.h"

namespace {

constexpr const char* kNativeInterface = "org/quarrymint/QMNativeInterface";
constexpr const char* kStringSignature3 =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kStringSignature0 = "()Ljava/lang/String;";
constexpr std::string_view kSeparator = "###";
constexpr const char* kFullWidthSign = "\xEF\xBC\x83"; // ＃

} // namespace

std::string QMCallJava(const std::string& className, const std::string& method, const std::string& a,
                       const std::string& b, const std::string& c)
{
    host::CallResult result =
        host::JavaBridge::shared().callStatic(className, method, kStringSignature3, {a, b, c});
    return result.called() ? result.value.toString() : std::string();
}

std::string QMCallJavaVoid(const std::string& className, const std::string& method)
{
    host::CallResult result = host::JavaBridge::shared().callStatic(className, method, kStringSignature0);
    return result.called() ? result.value.toString() : std::string();
}

std::string QMCallJavaSimple(const std::string& command, const std::string& arguments)
{
    const char* platformName = QMPlatform::shared()->getPlatformName();
    return QMCallJava(kNativeInterface, "NativeInvoke", command, arguments, platformName ? platformName : "");
}

std::string QMSafeField(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Comparing single bytes works on UTF-8 text, since the byte for '#' never occurs inside a
        // multi-byte character.
        if (text[i] != '#') {
            safe.push_back(text[i++]);
            continue;
        }
        std::size_t run = text.find_first_not_of('#', i);
        if (run == std::string_view::npos)
            run = text.size();
        std::size_t length = run - i;
        // In "a##b" the run of two stays; in "a###b" all three are replaced. The end of "a#" is
        // replaced too, as "a#" joined with "b" would read "a####b" and split into "a" and "#b".
        bool merges = length >= 3 || i == 0 || run == text.size();
        for (std::size_t k = 0; k < length; ++k)
            safe.append(merges ? kFullWidthSign : "#");
        i = run;
    }
    return safe;
}

std::string QMJoinFields(std::initializer_list<std::string_view> fields)
{
    std::string joined;
    // A flag, not joined.empty(), since the first field may itself be empty: {"", "x"} must give
    // "###x" to keep x second.
    bool first = true;
    for (std::string_view field : fields) {
        if (!first)
            joined.append(kSeparator);
        joined.append(QMSafeField(field));
        first = false;
    }
    return joined;
}
