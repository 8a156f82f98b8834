/*
 * Connects the Java side's capture callbacks to the CaptureManager. CaptureRegisterNatives puts
 * four lambdas into the bridge's table; the two that carry data unpack the argument list, and each
 * calls its Java_ function, which forwards to the manager. The manager is looked up through
 * shared() at every call rather than captured, so the entries hold no pointer that could go stale,
 * and a call may itself create the manager.
 */
#include "video/CaptureManagerNatives.h"

#include "host/JavaBridge.h"
#include "video/CaptureManager.h"

#include <algorithm>

void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureVideo(const unsigned char* pixels, int length,
                                                                         int timeMs)
{
    // A negative length becomes 0 before the cast; as a size_t it would turn into a huge count.
    CaptureManager::shared()->onCaptureVideo(pixels, static_cast<std::size_t>(std::max(length, 0)),
                                             static_cast<std::uint32_t>(timeMs));
}

void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureAudio(const unsigned char* samples,
                                                                         std::size_t length)
{
    CaptureManager::shared()->onCaptureAudio(samples, length);
}

void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureInitFailed()
{
    CaptureManager::shared()->onCaptureInitFailed();
}

void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_noUseCapture()
{
    CaptureManager::shared()->noUseCapture();
}

void CaptureRegisterNatives()
{
    host::JavaBridge& bridge = host::JavaBridge::shared();
    const char* cls = CaptureManager::kNativeClass;
    bridge.registerNative(cls, "onCaptureVideo", [](const std::vector<host::Value>& args) {
        // Without a byte argument there is nothing to deliver, so the call is dropped and an empty
        // value returned.
        if (args.empty())
            return host::Value();
        auto pixels = args[0].byteSpan();
        // The array's own size bounds what is read, whatever length is claimed.
        int length = args.size() > 1 ? args[1].toInt() : static_cast<int>(pixels.size());
        // With 300 bytes in the array, a claimed 500 becomes 300 and a claimed 200 stays 200. A
        // claimed -1 passes through here and is raised to 0 in the function called next.
        length = std::min(length, static_cast<int>(pixels.size()));
        // A missing time argument counts as 0 ms.
        Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureVideo(
            pixels.data(), length, args.size() > 2 ? args[2].toInt() : 0);
        return host::Value();
    });
    bridge.registerNative(cls, "onCaptureAudio", [](const std::vector<host::Value>& args) {
        if (args.empty())
            return host::Value();
        // Here the length comes from the array alone, so no claimed length needs checking.
        auto samples = args[0].byteSpan();
        Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureAudio(samples.data(), samples.size());
        return host::Value();
    });
    // The last two entries ignore their arguments, so extra ones do no harm.
    bridge.registerNative(cls, "onCaptureInitFailed", [](const std::vector<host::Value>&) {
        Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureInitFailed();
        return host::Value();
    });
    bridge.registerNative(cls, "noUseCapture", [](const std::vector<host::Value>&) {
        Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_noUseCapture();
        return host::Value();
    });
}
