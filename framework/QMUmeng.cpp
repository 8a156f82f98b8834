/*
 * Turns each analytics call into a named command for the Java side, with its arguments packed into
 * one text. The send helpers do this for events and levels, while queries wrap the returned string
 * in an autoreleased object. The version key, the updated flag and an online parameter together
 * decide isInReview.
 */
#include "framework/QMUmeng.h"

#include "framework/QMFunctions.h"
#include "framework/QMNative.h"

#include "engine/base/String.h"

#include <cstring>

namespace {

constexpr std::size_t kVersionKeyLength = 31;

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

void send(const char* command, const char* name)
{
    QMCallJavaSimple(command, QMSafeField(orEmpty(name)));
}

// The valued form goes out under the same command name as the plain one; only the packed text
// differs.
void send(const char* command, const char* name, const char* value)
{
    QMCallJavaSimple(command, QMJoinFields({orEmpty(name), orEmpty(value)}));
}

const char* autoreleased(const std::string& text)
{
    // The engine string holds its own text, so the pointer outlives the std::string passed in.
    return engine::String::create(text)->getCString();
}

} // namespace

QMUmeng* QMUmeng::shared()
{
    static QMUmeng* umeng = [] {
        auto* created = new QMUmeng();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return umeng;
}

bool QMUmeng::init()
{
    m_versionKey.reset();
    m_isUpdated = false;
    return true;
}

void QMUmeng::startWithAppKey(const char* appKey, const char* channel)
{
    // Only the pointers are stored, so both texts must stay alive as long as they may be read.
    m_appKey = appKey;
    m_channel = channel;
    QMCallJavaSimple("QMUmengStartWithAppKey", "");
}

void QMUmeng::logEvent(const char* name) { send("QMUmengLogEvent", name); }
void QMUmeng::logEvent(const char* name, const char* value) { send("QMUmengLogEvent", name, value); }
void QMUmeng::beginEvent(const char* name) { send("QMUmengBeginEvent", name); }
void QMUmeng::beginEvent(const char* name, const char* value) { send("QMUmengBeginEvent", name, value); }
void QMUmeng::endEvent(const char* name) { send("QMUmengEndEvent", name); }
void QMUmeng::endEvent(const char* name, const char* value) { send("QMUmengEndEvent", name, value); }
void QMUmeng::startLevel(const char* name) { send("QMUmengStartLevel", name); }
void QMUmeng::finishLevel(const char* name) { send("QMUmengFinishLevel", name); }
void QMUmeng::failLevel(const char* name) { send("QMUmengFailLevel", name); }

void QMUmeng::updateConfigParams(engine::Ref* target, engine::SEL_CallFuncO completion)
{
    // Stored before the request goes out, so an early answer already finds them. Without a target
    // no completion is kept.
    m_target = target;
    m_completion = target ? completion : nullptr;
    QMCallJavaSimple("QMUmengUpdateConfig", "");
}

const char* QMUmeng::getConfigParam(const char* name)
{
    return autoreleased(QMCallJavaSimple("QMUmengGetConfigParam", QMSafeField(orEmpty(name))));
}

const char* QMUmeng::getChannel()
{
    return autoreleased(QMCallJavaSimple("QMUmengGetChannel", ""));
}

void QMUmeng::feedback()
{
    QMCallJavaSimple("QMUmengFeedback", "");
}

void QMUmeng::checkUpdate()
{
    QMCallJavaSimple("QMUmengCheckUpdate", "");
}

void QMUmeng::setVersionKey(const char* text)
{
    if (!m_versionKey)
        m_versionKey = std::make_unique<char[]>(kVersionKeyLength + 1);
    // strncpy adds no terminator when the text fills the limit: of 40 characters it copies 31, and
    // the next line ends them. Shorter text is padded with zeros, which wipes an older key.
    std::strncpy(m_versionKey.get(), orEmpty(text), kVersionKeyLength);
    m_versionKey[kVersionKeyLength] = '\0';
}

// False without a key, and true with a key until the updated flag is set. After that the online
// value must equal the app version: "1.2" against "1.2" gives true, a missing parameter false.
bool QMUmeng::isInReview()
{
    if (!m_versionKey)
        return false;
    if (!m_isUpdated)
        return true;
    std::string version = QMGetCurrentVersion();
    std::string online = getConfigParam(m_versionKey.get());
    return !version.empty() && !online.empty() && version == online;
}
