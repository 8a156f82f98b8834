#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animation;
class LabelTTF;
class Node;
}
class QMData;

// The framework's free helpers. Texts returned as const char* are held by
// autoreleased engine strings: valid until the current frame ends; copy them
// to keep them.

// --- files and paths ---

// The whole file through the engine's search paths (or an absolute path);
// malloc'ed bytes the caller frees with free(), null when it cannot be read.
unsigned char* QMFileRead(const char* path, std::size_t* size);
// True when every byte was written (to a sibling renamed into place).
bool QMFileWrite(const char* path, const void* bytes, std::size_t length);
// directory + "/" + name, with no second "/".
const char* QMPathJoin(const char* directory, const char* name);
// The text before the last "/", or the whole text without one.
const char* QMGetDirectoryFromPath(const char* path);
// True when the path opens for reading (a directory counts).
bool QMPathExists(const char* path);
// Has the Java side create the directory; always true.
[[nodiscard]] bool QMPathCreate(const char* path);

// --- time ---

// Milliseconds since 2012-05-21 11:31:32 UTC on 32 bits, from the engine's
// wall clock (settable in tests). It wraps every 2^32 ms (about 49.7 days):
// take durations as unsigned differences, `uint32_t(later - earlier)`, which
// stay right across one wrap; never compare two readings with < or >.
std::uint32_t QMGetCurrentTimeMS();
std::uint32_t QMGetCurrentTimeSec();
// Seconds since local midnight.
int QMGetTimeOfDay();
// Seconds from now to the local date and time (month 1 to 12); negative when
// it has passed.
long QMGetTimeDifferenceToDate(int year, int month, int day, int hour, int minute, int second);
// "mm:ss", or "hh:mm:ss" from one hour up.
const char* QMStringFromSecondsClockStyle(int seconds);
// "刚刚", "%u分钟前", "%u小时前" or "%u天前".
const char* QMStringFromSecondsPlainStyle(unsigned seconds);

// --- text ---

// printf-style into a 102400-byte buffer (a longer result is cut).
const char* QMStringFromFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style into a string of any length.
std::string QMFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* QMStringFromInteger(int n);
const char* QMStringByAppending(const char* a, const char* b);
const char* QMStringJoin(const char* separator, const char* const* texts, int count);
// Every occurrence, searching on after each inserted replacement; true when
// anything was replaced. An empty `from` replaces nothing.
bool QMStringReplace(std::string& text, const std::string& from, const std::string& to);
// Byte length of the UTF-8 character starting the text, 0 for a byte that
// starts none.
int QMUTFStringBytes(const char* text);
// UTF-8 characters, line breaks not counted.
int QMCalcStringLength(const char* text);
// Bytes of the text that fit in maxWidth, stopping at the first line break;
// the last measured width goes to *width.
int QMCountStringCanDisplayInWidth(const char* text, const char* font, int size, float maxWidth, float* width);
bool QMIsStartOfChinese(unsigned char byte);
bool QMIsAscii(char c);
bool QMIsAsciiNumber(char c);
// Above 0 when a is the newer "major.minor.patch" (missing parts count 0).
int QMVersionCompare(const char* a, const char* b);
// URL escaping as libcurl does it.
const char* QMUrlEncode(const char* text);

// --- random choice ---

// The index whose weight range holds a random number below the weights'
// sum; -1 when the sum is 0.
int QMRoll(const int* weights, int count);
// data is an array [value, weight, value, weight, ...]; the chosen value.
int QMRoll(const QMData* data);

// --- nodes and geometry ---

engine::Size QMWinSize();
engine::Point QMMiddlePos(const engine::Node* node);
float QMPointDistance(const engine::Point& a, const engine::Point& b);
bool QMIsPointInSquareRange(const engine::Point& a, const engine::Point& b, float range);
// Degrees, clockwise positive as the engine rotates; 0 for a vertical pair.
float QMAngleForTwoPoint(const engine::Point& a, const engine::Point& b);
void QMReplaceControlWithSamePosition(engine::Node* newNode, engine::Node* oldNode);
// The sprite frames named format % i for i from first to last (missing ones
// skipped), reversed when asked, with the way back appended for pingPong;
// delay seconds per frame, stored in the animation cache under the name.
engine::Animation* QMMakeCachedAnimation(const char* format, int first, int last, float delay, const char* name,
                                         bool pingPong, bool reverse);
// Gives the label an outline `size` points wide in the colour and opacity: a
// sprite centred on the label, behind its text (z-order -1). Needs a current
// GL context.
void QMAddStrokeToLabel(engine::LabelTTF* label, float size, const engine::Color3B& colour, std::uint8_t opacity);
// Sorts by the x of the origin, ascending, and copies the result to out.
void QMSliceRects(std::vector<engine::Rect>& rects, std::vector<engine::Rect>& out);
// "RED", "BLUE", "ORANGE", "YELLOW", "GREEN", "BLACK", "GRAY"; black otherwise.
engine::Color3B QMColorFromName(const char* name);
bool QMIsRetina();
bool QMIsIPad();

// --- assertion, messages, dialogs and device ---

// Shows the message titled "出错了，请截屏" when the condition fails, then
// carries on.
void QMAssert(bool condition, const char* text);
void QMMessageBox(const char* title, const char* text);

// The alert's callback: true when the first button was pressed.
using SEL_QMAlert = void (engine::Ref::*)(bool);
#define qmalert_selector(SELECTOR) static_cast<::SEL_QMAlert>(&SELECTOR)

// A Java dialog with one or two buttons (button2 may be null). There is one
// pending alert: a new one replaces it. Its target is retained until the
// answer has been delivered or the alert was replaced, and each alert is
// answered once.
void QMAlert(const char* title, const char* message, const char* button1, const char* button2, engine::Ref* target,
             SEL_QMAlert selector);
// The Java side's answer (the dispatcher's "QMAlert"): calls the pending
// callback once and forgets it; nothing when none is pending.
void QMAlertAnswer(bool ok);
bool QMAlertIsPending();

// "android_" + the device id; malloc'ed, the caller frees it with free().
char* QMGetDeviceIDLegally();
// MD5 of the text as lower-case hex digits.
const char* QMMd5(const char* text);
const char* QMGetCurrentVersion();
void QMOpenUrl(const char* url, bool inApp = false);
bool QMOpenApp(const char* package, const char* argument);
bool QMIsNetworkAvailable();
bool QMIsUsingWifi();
int QMGetSystemUpTime();
// Width of the first `length` bytes of the text.
int QMMeasureStringWidth(const char* text, int length, const char* font, int size);
void QMCopyToClipboard(const char* text);
void QMLogMemoryUsage();
void QMRateApp(const char* appId);
