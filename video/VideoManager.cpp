/*
 * Manages the round's video after recording: its paths and frame size, the still picture, saving,
 * replay, upload and the album listing. The work on the video itself is done by static Java
 * methods, whose later reports come back through the native table that init() fills. An upload
 * runs in two stages: a token is fetched over HTTP, then the Java upload starts with it, and
 * progress, finish or failure go out as messages. Saving and the album listing answer through
 * delegates instead, before the call returns. The upload's path, count and generation live in
 * members because the token arrives after upload() has returned.
 */
#include "video/VideoManager.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "framework/QMConfig.h"
#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"
#include "framework/QMMessageManager.h"
#include "framework/QMNative.h"
#include "framework/QMUmeng.h"
#include "game/PlayRound.h"
#include "host/JavaBridge.h"
#include "framework/QMSound.h"
#include "utils/FileFunctions.h"
#include "video/VideoManagerDelegate.h"
#include "video/VideoManagerNatives.h"
#include "video/VideoSaveDelegate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

VideoManager* g_shared = nullptr;
// Zero means not known yet. A Java answer that is zero or no number leaves it so, and the next
// call asks again.
int g_videoWidth = 0;
int g_videoHeight = 0;

constexpr const char* kFrameSizeSignature = "()Ljava/lang/String;";
constexpr const char* kThumbnailSignature = "(Ljava/lang/String;)[B";

int askFrameSide(const char* method)
{
    host::CallResult result = host::JavaBridge::shared().callStatic(VideoManager::kGameActivity, method,
                                                                    kFrameSizeSignature);
    // The side comes as text: "1280" gives 1280, while an empty or non-numeric answer gives 0.
    return std::atoi(result.value.toString().c_str());
}

// A dark grey 16:9 picture for an album video the Java side gives no
// thumbnail for.
engine::Image* placeholderThumbnail()
{
    constexpr int kWidth = 160;
    constexpr int kHeight = 90;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4, 48);
    // The fill set every byte to 48, alpha included; this makes each pixel opaque by setting bytes
    // 3, 7, 11 and so on.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return engine::Image::createWithRawData(rgba.data(), kWidth, kHeight, false);
}

} // namespace

VideoManager* VideoManager::shared()
{
    if (!g_shared) {
        // The pointer is stored before init() runs, so a call to shared() from within init() finds
        // this object rather than building a second one.
        g_shared = new VideoManager();
        (void)g_shared->init(); // always succeeds: nothing in it can fail
    }
    return g_shared;
}

// Undoes the registrations of init() and drops open HTTP requests, since those services were given
// this object's address and would otherwise call into freed memory.
VideoManager::~VideoManager()
{
    QMMessageManager::shared()->unregisterObserver(QMMessageEnterBackground, this,
                                                   qmmessage_selector(VideoManager::enterBackground));
    QMMessageManager::shared()->unregisterObserver(QMMessageEnterForeground, this,
                                                   qmmessage_selector(VideoManager::enterForeground));
    QMHttp::shared()->unregisterTarget(this);
    if (g_shared == this)
        g_shared = nullptr;
}

bool VideoManager::init()
{
    m_uploading = false;
    QMMessageManager::shared()->registerObserver(QMMessageEnterBackground, this,
                                                 qmmessage_selector(VideoManager::enterBackground));
    QMMessageManager::shared()->registerObserver(QMMessageEnterForeground, this,
                                                 qmmessage_selector(VideoManager::enterForeground));
    setVideoImg(nullptr);
    m_albumList.clear();
    // The Java side reaches the manager through these once it exists.
    VideoRegisterNatives();
    return true;
}

void VideoManager::setVideoImg(engine::Image* image)
{
    if (image == m_videoImg)
        return;
    m_videoImg = image;
}

std::string VideoManager::sdcardPath(const char* name)
{
    return engine::FileUtils::getInstance()->getExternalStoragePath() + (name ? name : "");
}

const char* VideoManager::videoPath()
{
    // The path is a temporary string, so returning its own c_str() would leave the caller a
    // dangling pointer; the text goes through the formatter instead. Passing it as an argument to
    // "%s" keeps a percent sign in the path from being read as a format.
    return QMStringFromFormat("%s", sdcardPath("tumblequiz.mp4").c_str());
}

const char* VideoManager::videoImgPath()
{
    return QMStringFromFormat("%s", sdcardPath("tumblequiz.png").c_str());
}

const char* VideoManager::videoSliceTimePath()
{
    return QMStringFromFormat("%s", sdcardPath("tumblequiz_slice").c_str());
}

std::string VideoManager::albumPath()
{
    return sdcardPath("DCIM/翻翻猜猜/");
}

int VideoManager::videoWidth()
{
    if (g_videoWidth == 0)
        g_videoWidth = askFrameSide("getVideoWidth");
    return g_videoWidth;
}

int VideoManager::videoHeight()
{
    if (g_videoHeight == 0)
        g_videoHeight = askFrameSide("getVideoHeight");
    return g_videoHeight;
}

void VideoManager::resetVideoSize()
{
    g_videoWidth = 0;
    g_videoHeight = 0;
}

void VideoManager::saveImg()
{
    if (!m_videoImg)
        return;
    m_videoImg->saveToFile(videoImgPath(), false);
    // The picture is let go once written, so a second call does nothing until a new one is set.
    setVideoImg(nullptr);
}

void VideoManager::save()
{
    std::string reply = QMCallJavaVoid(kGameActivity, "saveReplay");
    // No answer at all (the Java side missing or silent) is no saved file.
    if (reply.empty() || reply == "fail") {
        QMMessageManager::shared()->postMessage(QMMessageSaveVideoFailed, nullptr);
        return;
    }
    // Any other reply is handed to the save delegate as it came.
    if (m_saveDelegate)
        m_saveDelegate->onSaveFinish(reply.c_str());
}

void VideoManager::replay()
{
    // The music stays muted until the Java side reports the end of the replay, where
    // onReplayVideoDone() turns it back on.
    QMSound::shared()->setIsMusicMute(true);
    QMCallJavaVoid(kGameActivity, "replayVideo");
}

void VideoManager::upload(const char* path, bool candidate, int correctCount)
{
    setIsCandidate(candidate);
    m_uploadPath = path ? path : "";
    m_uploadCorrectCount = correctCount;
    // The new number travels with the request as its user data. If this upload gets 1 and a stop
    // raises the counter to 2, the answer still carries 1 and is dropped.
    ++m_uploadGeneration;
    // The setting and the page name are joined as they are; no slash is added between them.
    std::string url = engine::Settings::shared().getString("gameWebServer") + "access_token";
    QMHttp::shared()->http(url.c_str(), nullptr, this, qmhttp_selector(VideoManager::onTokenAnswer),
                           reinterpret_cast<void*>(m_uploadGeneration), false, false, 10);
}

void VideoManager::onTokenAnswer(QMHttpStatus status, const char* body, int length, void* userData)
{
    // Stopped (or replaced) while the token was on its way: nothing starts.
    if (reinterpret_cast<std::intptr_t>(userData) != m_uploadGeneration)
        return;
    std::string token;
    if (status == QMHttpStatusDone && body) {
        // Cipher text may hold a zero byte: the received length, not strlen.
        const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : std::strlen(body);
        const char* plain = QMConfig::shared()->decrypt(body, size);
        if (plain)
            token = plain;
    }
    // A failed request, an empty body and a failed decryption all end here. The uploading flag has
    // not been set yet, so there is none to clear.
    if (token.empty()) {
        QMMessageManager::shared()->postMessage(QMMessageUploadFailed, nullptr);
        return;
    }
    // Set before the Java call: a failure reported during that call clears the flag, and setting
    // it afterwards would undo that.
    setUploading(true);
    std::string contest = QMStringFromFormat("%s,%s", m_isCandidate ? "参选" : "不参选",
                                             QMUmeng::shared()->getChannel());
    std::string deck = PlayRound::shared()->getChannel();
    // The Java side splits at "###": the free texts must not bring one in.
    std::string description = QMJoinFields({deck, contest, deck});
    QMCallJava(kManagerClass, "uploadVideo", m_uploadPath, token, description);
}

void VideoManager::stopUpload()
{
    // Outdates a token request still under way; the Java call below is for an upload that has
    // already begun.
    ++m_uploadGeneration;
    QMCallJavaVoid(kManagerClass, "stopUpload");
}

void VideoManager::memoryStartUpload(const char*) {}

void VideoManager::generateTempVideo(const char*, bool)
{
    if (m_delegate)
        m_delegate->onSaveTempVideoSuccess();
}

void VideoManager::initMemoryVideoAndImageWithDelegate(VideoManagerDelegate* delegate)
{
    setDelegate(delegate);
    const std::string album = albumPath();
    // Rebuilds the list from the folder, so pointers obtained from getUrl() before this call are
    // no longer valid.
    m_albumList.clear();
    for (const std::string& name : utils::getFilesAtPath(album))
        if (name.find(".mp4") != std::string::npos)
            m_albumList.push_back(album + name);

    const std::string thumbnails = engine::FileUtils::getInstance()->getWritablePath() + "VideoMemoryTemp/";
    // Without the folder the tiles show no pictures; the list is still made.
    if (!engine::FileUtils::getInstance()->createDirectories(thumbnails))
        engine::log("cannot create %s", thumbnails.c_str());
    for (std::size_t i = 0; i < m_albumList.size(); ++i) {
        host::CallResult result = host::JavaBridge::shared().callStatic(kGameActivity, "getImageFromDCIMVideo",
                                                                        kThumbnailSignature, {m_albumList[i]});
        host::Value::Bytes bytes = result.value.toBytes();
        // Missing bytes and bytes that cannot be decoded both leave a null picture, and so both
        // lead to the placeholder.
        engine::Image* picture =
            bytes.empty() ? nullptr : engine::Image::createWithImageData(bytes.data(), bytes.size());
        // A video without a thumbnail keeps its place: the tiles pair paths
        // and pictures by index, so it gets a plain placeholder.
        if (!picture)
            picture = placeholderThumbnail();
        // The number in the file name is the list index: videoImage_0.png belongs to getUrl(0).
        if (picture)
            picture->saveToFile(thumbnails + "videoImage_" + QMStringFromFormat("%d.png", static_cast<int>(i)), false);
    }
    // Count, list and pictures are in place before the delegate is told, so it can read them from
    // its callback. An empty album is reported too, with count 0.
    setCurVideoNums(static_cast<int>(m_albumList.size()));
    if (m_delegate)
        m_delegate->onWriteImagesFinish();
}

const char* VideoManager::getUrl(int i) const
{
    // The negative check must come before the cast to size_t, which would turn -1 into a huge
    // index. The returned pointer lasts until the next album listing.
    if (i < 0 || i >= static_cast<int>(m_albumList.size()))
        return nullptr;
    return m_albumList[static_cast<std::size_t>(i)].c_str();
}

void VideoManager::onUploadProgress(int percent)
{
    // The number itself is packed into the pointer, 42 percent as the value 42. Observers must
    // cast it back and never dereference it; 0 percent arrives as a null pointer.
    QMMessageManager::shared()->postMessage(QMMessageUploadProgress,
                                            reinterpret_cast<void*>(static_cast<std::intptr_t>(percent)));
}

std::string VideoManager::shareTitle(const std::string& deck, int correct)
{
    // The whole title is encoded after formatting, so the quotes and the deck name cannot break
    // the address it is put into.
    return QMUrlEncode(QMStringFromFormat("在\"%s\"中答对%d题", deck.c_str(), correct));
}

void VideoManager::onUploadFinish(const char* videoId)
{
    std::string title = shareTitle(PlayRound::shared()->getChannel(), m_uploadCorrectCount);
    // The id comes from the network: it must not change the page addresses.
    std::string id = QMUrlEncode(videoId ? videoId : "");
    const engine::Settings& settings = engine::Settings::shared();
    // The title is already encoded by shareTitle() and must not be encoded again. An id of abc
    // gives index.html?vid=abc&title=... here and id_abc below.
    setVideoUrl(settings.getString("gameWebServer")
                + QMStringFromFormat("index.html?vid=%s&title=%s", id.c_str(), title.c_str()));
    setYoukuUrl(settings.getString("videoSite") + QMStringFromFormat("id_%s", id.c_str()));
    setUploading(false);
    // Posted last, so an observer finds both addresses set and the uploading flag cleared.
    QMMessageManager::shared()->postMessage(QMMessageUploadFinished, nullptr);
}

void VideoManager::onUploadFail()
{
    setUploading(false);
    QMMessageManager::shared()->postMessage(QMMessageUploadFailed, nullptr);
}

void VideoManager::enterBackground(QMMessage*) {}

void VideoManager::enterForeground(QMMessage*) {}
