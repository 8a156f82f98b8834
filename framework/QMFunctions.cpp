/*
 * Supplies the game code with helpers for files, time, text, random choice, node geometry, dialogs
 * and device queries. Public functions that return const char* hand out autoreleased engine
 * strings, which callers copy if they need them longer. Device questions go through
 * QMCallJavaSimple as one string of joined fields, and the text reply is converted here. Alerts
 * span two calls: QMAlert stores a target and selector, and QMAlertAnswer takes them out and calls
 * back.
 */
#include "framework/QMFunctions.h"

#include "framework/QMData.h"
#include "framework/QMNative.h"

#include "engine/base/String.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/GL.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/base/Array.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

#include "utils/FileFunctions.h"
#include "utils/Md5Helper.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numbers>
#include <utility>

namespace {

constexpr std::size_t kFormatBufferSize = 102400;
// 2012-05-21 11:31:32 UTC in milliseconds, cut to 32 bits.
constexpr std::uint32_t kEpochOffsetMs = 1865062944u;

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

const char* autoreleased(const std::string& text)
{
    return engine::String::create(text)->getCString();
}

std::time_t wallClockSeconds()
{
    return static_cast<std::time_t>(engine::Director::getInstance()->getWallClockMs() / 1000);
}

struct PendingAlert {
    // A strong reference, so the target stays alive between the dialog's opening and its answer.
    engine::RefPtr<engine::Ref> target;
    SEL_QMAlert selector = nullptr;
};

// Never destroyed: a target released during static teardown could reach
// engine parts that are already gone.
PendingAlert& pendingAlert()
{
    static auto* alert = new PendingAlert();
    return *alert;
}

} // namespace

// --- files and paths ---

unsigned char* QMFileRead(const char* path, std::size_t* size)
{
    if (size)
        *size = 0;
    std::vector<unsigned char> data;
    if (!path || !engine::FileUtils::getInstance()->getFileData(path, data))
        return nullptr;
    // The extra byte holds a closing NUL that size does not count, so a text file can be used as a
    // C string. The caller releases the buffer with free.
    auto* bytes = static_cast<unsigned char*>(std::malloc(data.size() + 1));
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, data.data(), data.size());
    bytes[data.size()] = 0;
    if (size)
        *size = data.size();
    return bytes;
}

bool QMFileWrite(const char* path, const void* bytes, std::size_t length)
{
    if (!path || (!bytes && length))
        return false;
    return utils::writeFile(path, "w", bytes, length);
}

const char* QMPathJoin(const char* directory, const char* name)
{
    std::string joined = orEmpty(directory);
    if (joined.empty() || joined.back() != '/')
        joined.push_back('/');
    joined.append(orEmpty(name));
    return autoreleased(joined);
}

const char* QMGetDirectoryFromPath(const char* path)
{
    std::string text = orEmpty(path);
    std::size_t slash = text.rfind('/');
    // Cuts at the last slash and drops it: "a/b/c.txt" gives "a/b", "/x" gives an empty string,
    // and a path without a slash comes back whole.
    return autoreleased(slash == std::string::npos ? text : text.substr(0, slash));
}

bool QMPathExists(const char* path)
{
    if (!path)
        return false;
    // Opening for reading is the test, so a file that exists but cannot be read counts as absent.
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool QMPathCreate(const char* path)
{
    QMCallJavaSimple("MKDir", orEmpty(path));
    return true;
}

// --- time ---

std::uint32_t QMGetCurrentTimeMS()
{
    auto ms = static_cast<std::uint64_t>(engine::Director::getInstance()->getWallClockMs());
    // Unsigned subtraction wraps modulo 2^32, so the result counts milliseconds from the offset
    // date and starts again at 0 about every 49.7 days. The unsigned 32-bit difference of two
    // readings stays right across one wrap.
    return static_cast<std::uint32_t>(ms) - kEpochOffsetMs;
}

std::uint32_t QMGetCurrentTimeSec()
{
    return QMGetCurrentTimeMS() / 1000;
}

int QMGetTimeOfDay()
{
    std::time_t now = wallClockSeconds();
    std::tm local{};
    // localtime_r fills a struct of our own instead of storage shared between threads. A local
    // time of 14:05:09 gives 50400 + 300 + 9 = 50709.
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

long QMGetTimeDifferenceToDate(int year, int month, int day, int hour, int minute, int second)
{
    std::tm date{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies on that date; the fields are read as
    // local time, and a past date gives a negative result.
    date.tm_isdst = -1;
    return static_cast<long>(std::mktime(&date) - wallClockSeconds());
}

const char* QMStringFromSecondsClockStyle(int seconds)
{
    int hours = seconds / 3600;
    if (hours >= 1)
        return QMStringFromFormat("%02d:%02d:%02d", hours, seconds % 3600 / 60, seconds % 60);
    return QMStringFromFormat("%02d:%02d", seconds / 60, seconds % 60);
}

const char* QMStringFromSecondsPlainStyle(unsigned seconds)
{
    // Each unit is truncated, not rounded: 3599 seconds give 59 minutes, 86399 give 23 hours and
    // 172799 give 1 day.
    unsigned minutes = seconds / 60;
    if (seconds < 60)
        return autoreleased("刚刚");
    if (minutes < 60)
        return QMStringFromFormat("%u分钟前", minutes);
    if (minutes < 1440)
        return QMStringFromFormat("%u小时前", minutes / 60);
    return QMStringFromFormat("%u天前", minutes / 1440);
}

// --- text ---

const char* QMStringFromFormat(const char* format, ...)
{
    // One buffer per thread, allocated at that thread's first call and reused, so only the
    // finished text is copied into a new string. Longer results are cut at 102399 bytes.
    thread_local std::vector<char> buffer(kFormatBufferSize);
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer.data(), buffer.size(), orEmpty(format), args);
    va_end(args);
    if (written < 0)
        buffer[0] = '\0';
    return autoreleased(buffer.data());
}

std::string QMFormat(const char* format, ...)
{
    if (!format || !*format)
        return std::string();
    std::vector<char> buffer(std::max<std::size_t>(128, std::strlen(format)));
    for (;;) {
        // vsnprintf uses up the argument list, so each pass needs a fresh one.
        va_list args;
        va_start(args, format);
        int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written < 0) {
            // Some formatters report a short buffer this way; a real error
            // would grow it forever, so give up at a sane size.
            if (buffer.size() >= (std::size_t(1) << 26))
                return std::string();
            buffer.resize(buffer.size() * 2);
        } else if (static_cast<std::size_t>(written) >= buffer.size()) {
            // vsnprintf reports the length needed without the NUL, so the next pass fits: a
            // 300-byte result tried in 128 bytes grows the buffer to 301.
            buffer.resize(static_cast<std::size_t>(written) + 1);
        } else {
            return std::string(buffer.data(), static_cast<std::size_t>(written));
        }
    }
}

const char* QMStringFromInteger(int n)
{
    return QMStringFromFormat("%i", n);
}

const char* QMStringByAppending(const char* a, const char* b)
{
    return autoreleased(std::string(orEmpty(a)) + orEmpty(b));
}

const char* QMStringJoin(const char* separator, const char* const* texts, int count)
{
    std::string joined;
    for (int i = 0; texts && i < count; ++i) {
        if (i > 0)
            joined.append(orEmpty(separator));
        joined.append(orEmpty(texts[i]));
    }
    return autoreleased(joined);
}

bool QMStringReplace(std::string& text, const std::string& from, const std::string& to)
{
    // find matches an empty pattern at every position, so the loop below would not end.
    if (from.empty())
        return false;
    bool replaced = false;
    // The search resumes after the inserted text and never matches its own output: replacing "a"
    // with "aa" in "aba" gives "aabaa" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        replaced = true;
    }
    return replaced;
}

// The lead byte alone gives the character's length: 229 means 3 bytes. 0 marks a continuation byte
// (128 to 191) or a value above 247, and null or empty text counts as 1.
int QMUTFStringBytes(const char* text)
{
    auto byte = static_cast<unsigned char>(text ? *text : 0);
    if (byte < 128)
        return 1;
    if (byte >= 192 && byte <= 223)
        return 2;
    if (byte >= 224 && byte <= 239)
        return 3;
    if (byte >= 240 && byte <= 247)
        return 4;
    return 0;
}

namespace {
// The next character's bytes, never past the end of the text.
std::size_t nextCharacterBytes(const char* text, std::size_t at, std::size_t length)
{
    auto bytes = static_cast<std::size_t>(QMUTFStringBytes(text + at));
    // A step of at least one byte keeps the callers' loops moving over malformed text; the min
    // below stops a character cut short at the end from running past it.
    if (bytes == 0)
        bytes = 1;
    return std::min(bytes, length - at);
}
} // namespace

int QMCalcStringLength(const char* text)
{
    if (!text)
        return 0;
    std::size_t length = std::strlen(text);
    int count = 0;
    for (std::size_t at = 0; at < length;) {
        if (text[at] != '\n')
            ++count;
        at += nextCharacterBytes(text, at, length);
    }
    return count;
}

int QMCountStringCanDisplayInWidth(const char* text, const char* font, int size, float maxWidth, float* width)
{
    float measured = 0;
    std::size_t count = 0;
    if (text) {
        std::size_t length = std::strlen(text);
        const char* lineBreak = std::strchr(text, '\n');
        std::size_t limit = lineBreak ? std::min(length, static_cast<std::size_t>(lineBreak - text) + 2) : length;
        // Each pass adds one whole character and measures the prefix again from the start, so the
        // count includes the character that reaches maxWidth. With characters 10 wide and a
        // maxWidth of 25, it stops after three, at 30. Each pass also calls into Java, so long
        // texts cost more.
        while (count < limit && measured < maxWidth) {
            count += nextCharacterBytes(text, count, length);
            measured = static_cast<float>(QMMeasureStringWidth(text, static_cast<int>(count), font, size));
        }
    }
    if (width)
        *width = measured;
    return static_cast<int>(count);
}

bool QMIsStartOfChinese(unsigned char byte)
{
    return byte >= 192 && byte <= 252;
}

bool QMIsAscii(char c)
{
    return static_cast<unsigned char>(c) < 127;
}

bool QMIsAsciiNumber(char c)
{
    return c >= '0' && c <= '9';
}

int QMVersionCompare(const char* a, const char* b)
{
    int va[3] = {0, 0, 0};
    int vb[3] = {0, 0, 0};
    std::sscanf(orEmpty(a), "%d.%d.%d", &va[0], &va[1], &va[2]);
    std::sscanf(orEmpty(b), "%d.%d.%d", &vb[0], &vb[1], &vb[2]);
    // Parts missing from the text stay 0, so "1.2" equals "1.2.0". "1.2.3" weighs 1002003 and
    // "1.10.0" weighs 1010000, so the second is newer. Callers should use only the sign; the order
    // holds while the second and third parts stay below 1000.
    return (va[0] * 1000000 + va[1] * 1000 + va[2]) - (vb[0] * 1000000 + vb[1] * 1000 + vb[2]);
}

const char* QMUrlEncode(const char* text)
{
    std::string source = orEmpty(text);
    if (source.empty())
        return autoreleased("");
    // Escaping needs no transfer handle, so no handle of the HTTP worker is
    // touched.
    char* escaped = curl_easy_escape(nullptr, source.data(), static_cast<int>(source.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return autoreleased(result);
}

// --- random choice ---

int QMRoll(const int* weights, int count)
{
    long sum = 0;
    for (int i = 0; weights && i < count; ++i)
        sum += weights[i];
    if (sum <= 0)
        return -1;
    // r lies from 0 to sum - 1, and the loop finds the weight whose interval holds it. Weights 1,
    // 3 and 6 sum to 10 and own 0, 1 to 3 and 4 to 9, so r = 4 picks index 2. A zero weight owns
    // an empty interval and is never picked.
    long r = lrand48() % sum;
    long start = 0;
    for (int i = 0; i < count; ++i) {
        if (r >= start && r < start + weights[i])
            return i;
        start += weights[i];
    }
    return -1;
}

int QMRoll(const QMData* data)
{
    if (!data || data->m_type != QMDataTypeArray)
        return 0;
    std::vector<int> values;
    std::vector<int> weights;
    // The array is a flat run of value and weight pairs: [101, 3, 205, 1] gives 101 about three
    // times in four. An odd last element has no weight and is left out.
    for (int i = 0; i + 1 < data->size(); i += 2) {
        values.push_back((*data)[i]->m_int);
        weights.push_back((*data)[i + 1]->m_int);
    }
    int chosen = QMRoll(weights.data(), static_cast<int>(weights.size()));
    return chosen < 0 ? 0 : values[static_cast<std::size_t>(chosen)];
}

// --- nodes and geometry ---

engine::Size QMWinSize()
{
    return engine::Director::getInstance()->getWinSize();
}

engine::Point QMMiddlePos(const engine::Node* node)
{
    if (!node)
        return engine::Point::ZERO;
    const engine::Size& size = node->getContentSize();
    return engine::Point(size.width / 2, size.height / 2);
}

float QMPointDistance(const engine::Point& a, const engine::Point& b)
{
    return a.distance(b);
}

bool QMIsPointInSquareRange(const engine::Point& a, const engine::Point& b, float range)
{
    if (range < 0)
        return true;
    // Offsets are cut to whole points before the comparison, so a range of 10 still accepts 10.9.
    // A negative range, handled above, means no limit.
    int dx = static_cast<int>(b.x - a.x);
    int dy = static_cast<int>(b.y - a.y);
    return static_cast<float>(std::abs(dx)) <= range && static_cast<float>(std::abs(dy)) <= range;
}

float QMAngleForTwoPoint(const engine::Point& a, const engine::Point& b)
{
    if (static_cast<int>(b.x - a.x) == 0)
        return 0;
    double radians = std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x));
    return static_cast<float>(-radians * 180.0 / std::numbers::pi);
}

void QMReplaceControlWithSamePosition(engine::Node* newNode, engine::Node* oldNode)
{
    if (!newNode || !oldNode)
        return;
    newNode->setPosition(oldNode->getPosition());
    engine::Node* parent = oldNode->getParent();
    if (!parent)
        return;
    parent->addChild(newNode);
    // Removal comes last because dropping the parent's reference may destroy the old node.
    oldNode->removeFromParentAndCleanup(true);
}

engine::Animation* QMMakeCachedAnimation(const char* format, int first, int last, float delay, const char* name,
                                         bool pingPong, bool reverse)
{
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The format receives the frame number: "walk_%02d.png" with 3 looks up "walk_03.png". Names
    // the cache does not know are skipped.
    for (int i = first; format && i <= last; ++i)
        if (engine::SpriteFrame* frame = cache->spriteFrameByName(QMFormat(format, i)))
            frames.push_back(frame);
    if (reverse)
        std::reverse(frames.begin(), frames.end());
    engine::Array* list = engine::Array::createWithCapacity(frames.size() * 2);
    for (engine::SpriteFrame* frame : frames)
        list->addObject(frame);
    // The turning frame plays twice: frames 1, 2, 3 become 1, 2, 3, 3, 2, 1, which is why the list
    // reserves double the count.
    if (pingPong)
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            list->addObject(*it);
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(list, delay);
    if (animation)
        engine::AnimationCache::getInstance()->addAnimation(animation, orEmpty(name));
    return animation;
}

namespace {

// Offsets on a circle of the radius, walked in thirds of a point from the
// top towards 45 degrees, each mirrored into the eight octants.
std::vector<engine::Point> circleOffsets(float radius)
{
    std::vector<engine::Point> offsets;
    const float step = 1.0f / 3;
    // x stops at radius / √2, where it meets y and the mirrored octants would start to overlap;
    // the small margin absorbs rounding. A radius of 2 takes x through 0, 1/3, 2/3, 1 and 4/3,
    // which gives 40 offsets.
    for (float x = 0; x <= radius / std::numbers::sqrt2_v<float> + 1e-4f; x += step) {
        float y = std::sqrt(std::max(0.0f, radius * radius - x * x));
        const engine::Point octants[] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
        offsets.insert(offsets.end(), std::begin(octants), std::end(octants));
    }
    return offsets;
}

} // namespace

void QMAddStrokeToLabel(engine::LabelTTF* label, float size, const engine::Color3B& colour, std::uint8_t opacity)
{
    if (!label || size <= 0)
        return;
    // The label itself serves as the stamp, so whatever the drawing changes is saved here and put
    // back after end().
    const engine::Point position = label->getPosition();
    const engine::Color3B labelColour = label->getColor();
    const std::uint8_t labelOpacity = label->getOpacity();
    const engine::BlendFunc blend = label->getBlendFunc();
    const bool visible = label->isVisible();

    const engine::Size content = label->getContentSize();
    int width = static_cast<int>(std::ceil(content.width + size * 2));
    int height = static_cast<int>(std::ceil(content.height + size * 2));
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target)
        return;

    // The label's own transform puts its anchor at the position; inside the
    // texture that is the centre.
    const engine::Point anchor = label->getAnchorPointInPoints();
    const engine::Point centre = anchor + engine::Point(size, size);
    // A hidden label would not be drawn by visit. The copies are stamped fully opaque because the
    // requested opacity is applied once, to the finished sprite; otherwise overlapping stamps
    // would add up unevenly.
    label->setVisible(true);
    label->setColor(colour);
    label->setOpacity(255);
    target->beginWithClear(0, 0, 0, 0);
    label->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    for (const engine::Point& offset : circleOffsets(size)) {
        label->setPosition(centre + offset);
        label->visit();
    }
    // The glyphs themselves are cut out again: only the outline stays.
    label->setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    label->setPosition(centre);
    label->visit();
    target->end();

    label->setPosition(position);
    label->setColor(labelColour);
    label->setOpacity(labelOpacity);
    label->setBlendFunc(blend);
    label->setVisible(visible);

    engine::Sprite* stroke = engine::Sprite::createWithTexture(target->getTexture());
    if (!stroke)
        return;
    // The render texture's rows run bottom up, so the sprite is flipped to stand upright.
    stroke->setFlipY(true);
    stroke->setOpacity(opacity);
    stroke->setPosition(engine::Point(content.width / 2, content.height / 2));
    // As a child, the outline moves with the label, and the order -1 puts it behind the glyphs.
    label->addChild(stroke, -1);
}

void QMSliceRects(std::vector<engine::Rect>& rects, std::vector<engine::Rect>& out)
{
    // A stable sort keeps rectangles with the same left edge in their given order. The caller's
    // vector is sorted too, and out receives a copy.
    std::stable_sort(rects.begin(), rects.end(),
                     [](const engine::Rect& a, const engine::Rect& b) { return a.origin.x < b.origin.x; });
    out = rects;
}

engine::Color3B QMColorFromName(const char* name)
{
    struct Entry {
        const char* name;
        engine::Color3B colour;
    };
    static const Entry table[] = {
        {"RED", {240, 0, 0}},      {"BLUE", {0, 216, 216}}, {"ORANGE", {240, 170, 0}},
        {"YELLOW", {255, 255, 0}}, {"GREEN", {0, 255, 0}},  {"BLACK", {0, 0, 0}},
        {"GRAY", {166, 166, 166}},
    };
    for (const Entry& entry : table)
        if (name && std::strcmp(name, entry.name) == 0)
            return entry.colour;
    return engine::Color3B::BLACK;
}

bool QMIsRetina()
{
    return false;
}

bool QMIsIPad()
{
    return false;
}

// --- assertion, messages, dialogs and device ---

void QMAssert(bool condition, const char* text)
{
    if (!condition)
        engine::messageBox(orEmpty(text), "出错了，请截屏");
}

void QMMessageBox(const char* title, const char* text)
{
    engine::messageBox(orEmpty(text), orEmpty(title));
}

void QMAlert(const char* title, const char* message, const char* button1, const char* button2, engine::Ref* target,
             SEL_QMAlert selector)
{
    PendingAlert& alert = pendingAlert();
    // Only one alert can wait: a new one replaces the stored target and selector, and the earlier
    // callback then never runs.
    alert.target = target;
    alert.selector = target ? selector : nullptr;
    std::string arguments = button2 ? QMJoinFields({orEmpty(title), orEmpty(message), orEmpty(button1), button2})
                                    : QMJoinFields({orEmpty(title), orEmpty(message), orEmpty(button1)});
    QMCallJavaSimple("QMAlert", arguments);
}

void QMAlertAnswer(bool ok)
{
    // Taken out first: the callback may open the next alert.
    PendingAlert answered = std::exchange(pendingAlert(), PendingAlert{});
    // The local copy holds the target until the call returns, so it cannot be destroyed during its
    // own callback.
    if (answered.target && answered.selector)
        (answered.target.get()->*answered.selector)(ok);
}

bool QMAlertIsPending()
{
    return static_cast<bool>(pendingAlert().target);
}

char* QMGetDeviceIDLegally()
{
    std::string id = "android_" + QMCallJavaSimple("GetSystemInfo", "device_id");
    return strdup(id.c_str());
}

const char* QMMd5(const char* text)
{
    std::string source = orEmpty(text);
    std::string digest = QMCallJavaSimple("md5", source);
    // Without the Java side the same digest is made here.
    if (digest.empty())
        digest = Md5Helper::md5_hex(source.data(), source.size());
    return autoreleased(digest);
}

const char* QMGetCurrentVersion()
{
    return autoreleased(QMCallJavaSimple("GetSystemInfo", "version_name"));
}

void QMOpenUrl(const char* url, bool inApp)
{
    if (inApp)
        return;
    QMCallJavaSimple("OpenUrl", orEmpty(url));
}

bool QMOpenApp(const char* package, const char* argument)
{
    // Java answers in text, and only exactly "1" counts as yes; an empty reply reads as false.
    return QMCallJavaSimple("OpenApp", QMJoinFields({orEmpty(package), orEmpty(argument)})) == "1";
}

bool QMIsNetworkAvailable()
{
    return QMCallJavaSimple("IsNetworkAvailable", "") == "1";
}

bool QMIsUsingWifi()
{
    return QMCallJavaSimple("IsUsingWifi", "") == "1";
}

int QMGetSystemUpTime()
{
    return std::atoi(QMCallJavaSimple("GetSystemBootTime", "").c_str());
}

int QMMeasureStringWidth(const char* text, int length, const char* font, int size)
{
    std::string source = orEmpty(text);
    // length counts bytes, and a negative value or one past the end takes the whole text. It
    // should fall between characters, as the steps in QMCountStringCanDisplayInWidth do for
    // well-formed text, or the last character is cut in half.
    if (length >= 0 && static_cast<std::size_t>(length) < source.size())
        source.resize(static_cast<std::size_t>(length));
    std::string arguments = QMJoinFields({source, orEmpty(font), std::to_string(size)});
    return std::atoi(QMCallJavaSimple("MeasureStringWidth", arguments).c_str());
}

void QMCopyToClipboard(const char* /*text*/) {}

void QMLogMemoryUsage() {}

void QMRateApp(const char* /*appId*/) {}
