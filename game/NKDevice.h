#pragma once

#include <string>

// Device functions of the Java side ("NKDeviceAndroid", "Tools"). Each does
// nothing or answers 0 when the Java method is missing.

// Opens the address in the Java side's web view.
void NKShowWebView(const std::string& url);
void NKFavorableComment(const std::string& url);
// The system's API level.
float getOSVersion();
float NKDeviceFreeSpace();
float NKSDCardFreeSpace();
// Hands "mailto:" + address and the text to the Java side.
void NKSendEmail(const std::string& address, const std::string& text);
