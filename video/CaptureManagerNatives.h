#pragma once

#include <cstddef>
#include <cstdint>

// The native methods of the Java side's class
// "com/pelmarigons/tumblequiz/CaptureManagerAndroid". CaptureRegisterNatives()
// puts them into the bridge's native table (CaptureManager::shared() does it
// on first use); calling it again is harmless. In the table onCaptureVideo
// takes (bytes, length, time in ms) and onCaptureAudio (bytes).
void CaptureRegisterNatives();

void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureVideo(const unsigned char* pixels, int length,
                                                                         int timeMs);
void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureAudio(const unsigned char* samples,
                                                                         std::size_t length);
void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_onCaptureInitFailed();
void Java_com_pelmarigons_tumblequiz_CaptureManagerAndroid_noUseCapture();
