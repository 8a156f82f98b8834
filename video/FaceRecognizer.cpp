/*
 * Takes the camera picture of one composed frame, has a worker thread look for faces in it and
 * turns each face found into a saved picture for the delegate. doFaceRecognize() reads the pixels
 * back on the rendering thread and startAttempt() hands them to the worker, whose queued
 * notification brings the outcome to onSuccess() or onFailure(). The two threads share just the
 * Attempt; the flags and counts of the recognizer stay on the rendering thread. m_attempt is set
 * while an outcome is awaited, and a handler must clear it before another frame can be tried.
 */
#include "video/FaceRecognizer.h"

#include "video/FaceRecognizerDelegate.h"

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "facedetect/FaceDetect.h"
#include "framework/MTNotificationQueue.h"
#include "framework/QMArray.h"
#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "game/PlayRound.h"
#include "game/Player.h"
#include "framework/QMSound.h"
#include "utils/FileFunctions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <thread>

namespace {

// Ends in the same name as kModelFile, under which init() writes the copy; FaceDetect() is given
// the directory alone.
constexpr const char* kModelResource = "res/faceRecognize/RFFprec_501.bmd";
constexpr const char* kCatchEffect = "res/sound/Catch.mp3";
constexpr const char* kCatchSuccessEffect = "res/sound/Catch Success.m4a";

constexpr const char* kStart = "facedetect_Start";
constexpr const char* kEnd = "facedetect_End";
constexpr const char* kSuccess = "faceRecognizeSuccess";
constexpr const char* kFailure = "faceRecognizeFailure";

} // namespace

// One detection attempt, shared by the rendering thread and its worker.
struct FaceRecognizer::Attempt {
    // RGBA, 4 bytes per pixel, top row first. Sized before the worker starts and not resized
    // afterwards, since the worker reads through a bare pointer.
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    std::string modelDirectory;
    // Three floats per face: centre x, centre y, size. Face 2 is at indexes 6, 7 and 8.
    std::array<float, kMaxFaces * 3> result{};
    std::atomic<int> faceCount{0};
    // Written last by the worker. A reader that sees true with acquire order also sees the
    // finished result and faceCount.
    std::atomic<bool> done{false};
};

FaceRecognizer* FaceRecognizer::create(FaceRecognizerDelegate* delegate)
{
    return engine::createAutoreleased<FaceRecognizer>(delegate);
}

bool FaceRecognizer::init(FaceRecognizerDelegate* delegate)
{
    m_delegate = delegate;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    m_modelDirectory = files->getWritablePath() + "faceRecognize/";
    const std::string model = m_modelDirectory + kModelFile;
    // A model already in the directory is kept as it is. A failure here does not fail init(), so
    // the recognizer is still created.
    if (!utils::createDirectory(m_modelDirectory)) {
        engine::log("cannot create %s", m_modelDirectory.c_str());
    } else if (!utils::fileExistsAtPath(model)) {
        // Without the model the detector finds nothing and the round gets
        // the default avatar.
        std::vector<unsigned char> bytes;
        if (files->getFileData(kModelResource, bytes))
            utils::writeFile(model, "w", bytes.data(), bytes.size());
    }
    PlayRound::shared()->setFaceCount(0);

    // Made here, on the rendering thread, before any worker queues on it.
    MTNotificationQueue::sharedNotificationQueue();
    auto* center = engine::NotificationCenter::getInstance();
    // The lambdas hold a bare `this`, so the destructor has to remove them before the object goes.
    center->addObserver(this, [this](engine::Ref* object) { onStart(object); }, kStart);
    center->addObserver(this, [this](engine::Ref* object) { onEnd(object); }, kEnd);
    center->addObserver(this, [this](engine::Ref* object) { onSuccess(object); }, kSuccess);
    center->addObserver(this, [this](engine::Ref* object) { onFailure(object); }, kFailure);
    return true;
}

// A running worker needs no waiting for: it holds its own share of the Attempt and does not refer
// to the recognizer.
FaceRecognizer::~FaceRecognizer() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

void FaceRecognizer::doFaceRecognize(engine::RenderTexture* target, engine::Sprite* camera)
{
    // Most frames can end here: a try needs the start message, an open window, no earlier success
    // and no attempt still out.
    if (!m_armed || m_ended || m_done || m_attempt || !target || !camera)
        return;
    QMSound::shared()->playEffect(kCatchEffect);
    // Disarmed first, so that the following frames do not start again; a failure arms it anew.
    m_armed = false;

    auto attempt = std::make_shared<Attempt>();
    attempt->width = target->getPixelsWide();
    attempt->height = target->getPixelsHigh();
    attempt->modelDirectory = m_modelDirectory;
    // A 480 x 640 target needs 480 * 640 * 4 = 1,228,800 bytes. The factors are widened first so
    // that the product is not computed in int.
    attempt->pixels.resize(static_cast<std::size_t>(attempt->width) * static_cast<std::size_t>(attempt->height) * 4);

    // Drawn upside down, the picture reads back (bottom row first) upright.
    const bool flipped = camera->isFlipY();
    // The read comes before end(), while the target is still the one being drawn to. The sprite's
    // own flip is put back because the same sprite belongs to the composition.
    target->beginWithClear(0, 0, 0, 0);
    camera->setFlipY(!flipped);
    camera->visit();
    camera->setFlipY(flipped);
    const bool read = !attempt->pixels.empty() && target->readPixels(attempt->pixels.data());
    target->end();

    // A failed read, an empty target or a thread that did not start gives the arming back, so a
    // later frame can try again.
    if (!read || !startAttempt(std::move(attempt))) {
        if (!m_ended)
            m_armed = true;
    }
}

bool FaceRecognizer::startAttempt(std::shared_ptr<Attempt> attempt)
{
    // Kept here for the handlers to find. The catch below must clear it, or the guard in
    // doFaceRecognize() would block all further attempts.
    m_attempt = attempt;
    try {
        std::thread([attempt] {
            const int count = FaceDetect(attempt->pixels.data(), attempt->width, attempt->height,
                                         attempt->result.data(), attempt->modelDirectory.c_str(), kMinNeighbours,
                                         kMaxFaces);
            // The order matters: count, then done, then the notification. A handler that ran
            // before done was set would ignore its message, and m_attempt would stay set.
            attempt->faceCount.store(count);
            attempt->done.store(true, std::memory_order_release);
            MTNotificationQueue::sharedNotificationQueue()->addToNotificationQueue(count < 1 ? kFailure : kSuccess,
                                                                                   nullptr);
        }).detach();
    } catch (const std::exception& error) {
        engine::log("FaceRecognizer: cannot start the detection thread: %s", error.what());
        m_attempt.reset();
        return false;
    }
    return true;
}

// Looks at a finished attempt even before its notification has been handled. If the worker has
// stored 2 while m_faceCount is still 0, this gives 2, and onEnd() does not ask for the default
// avatar.
int FaceRecognizer::currentFaceCount() const
{
    if (m_attempt && m_attempt->done.load(std::memory_order_acquire))
        return m_attempt->faceCount.load();
    return m_faceCount;
}

// Arming does not reopen a recognizer that has ended or succeeded; doFaceRecognize() checks those
// flags as well.
void FaceRecognizer::onStart(engine::Ref*) { m_armed = true; }

void FaceRecognizer::onEnd(engine::Ref*)
{
    // A repeated end message must not ask for a second default avatar.
    if (m_ended)
        return;
    m_ended = true;
    if (currentFaceCount() < 1 && m_delegate)
        m_delegate->onFaceRecognizeNone();
}

void FaceRecognizer::onFailure(engine::Ref*)
{
    // Only this capture's own finished attempt counts; a late result of an
    // earlier capture's worker finds no attempt here.
    if (!m_attempt || !m_attempt->done.load(std::memory_order_acquire) || m_attempt->faceCount.load() >= 1)
        return;
    m_faceCount = m_attempt->faceCount.load();
    // Frees the slot, so that the next composed frame can be tried while the window is open.
    m_attempt.reset();
    if (!m_ended)
        m_armed = true;
}

void FaceRecognizer::onSuccess(engine::Ref*)
{
    if (!m_attempt || !m_attempt->done.load(std::memory_order_acquire) || m_attempt->faceCount.load() < 1)
        return;
    // A delegate call in the loop may drop the last outside reference; this one keeps the members
    // valid until the return.
    engine::RefPtr<FaceRecognizer> keepAlive(this);
    // The move empties m_attempt, so a repeated success message finds nothing to handle. The local
    // share keeps the pixels alive for the loop.
    std::shared_ptr<Attempt> attempt = std::move(m_attempt);
    // The result array has room for kMaxFaces entries, so a reported 12 is handled as 10.
    const int count = std::min(attempt->faceCount.load(), kMaxFaces);
    m_faceCount = count;
    m_done = true;
    PlayRound::shared()->setFaceCount(count);
    QMSound::shared()->playEffect(kCatchSuccessEffect);

    for (int i = 0; i < count; ++i) {
        const float x = attempt->result[static_cast<std::size_t>(i) * 3];
        const float y = attempt->result[static_cast<std::size_t>(i) * 3 + 1];
        const float size = attempt->result[static_cast<std::size_t>(i) * 3 + 2];
        const Rect rect = faceRect(x, y, size);
        // The buffer is always rect.width * rect.height * 4 bytes, even when the rectangle crosses
        // the picture's edge, which matches the size given to the image below.
        const std::vector<unsigned char> pixels = cutOut(attempt->pixels.data(), attempt->width, attempt->height, rect);
        engine::Image* picture = engine::Image::createWithRawData(pixels.data(), rect.width, rect.height, true);
        const std::string fileName = picture ? saveFacePicture(picture) : std::string();
        if (m_delegate && picture)
            m_delegate->onFaceRecognized(i, x, y, size, picture, fileName);
        ++m_facesPlaced;
    }
}

// Faces 0 and 1 stand at the left, 2 and 3 at the right, the outer place first. With a width of
// 1136, face 2 is at x = 956 and face 3 at 776; any other index gets the origin.
engine::Point FaceRecognizer::getAvatarPos(int i)
{
    const float width = engine::Director::getInstance()->getWinSize().width;
    switch (i) {
    case 0:
        return engine::Point(150, 65);
    case 1:
        return engine::Point(300, 65);
    case 2:
        return engine::Point(width - 180, 65);
    case 3:
        return engine::Point(width - 360, 65);
    default:
        return engine::Point(0, 0);
    }
}

// Centre (100, 200) with size 40 gives a width of 100 and a height of 156, starting at x = 50, y =
// 122. With the centre at x = 30 the start would be -20 and becomes 0; the width stays 100, so the
// face is no longer in the middle.
FaceRecognizer::Rect FaceRecognizer::faceRect(float x, float y, float size)
{
    Rect rect;
    // A degenerate size still gives a picture to wear.
    rect.width = std::max(1, static_cast<int>(size * 2.5));
    rect.height = std::max(1, static_cast<int>(size * 3.9));
    rect.x = std::max(0, static_cast<int>(x - static_cast<float>(rect.width / 2)));
    rect.y = std::max(0, static_cast<int>(y - rect.height * 0.5));
    return rect;
}

std::vector<unsigned char> FaceRecognizer::cutOut(const unsigned char* rgba, int width, int height, const Rect& rect)
{
    std::vector<unsigned char> out(static_cast<std::size_t>(std::max(0, rect.width)) *
                                   static_cast<std::size_t>(std::max(0, rect.height)) * 4, 0);
    // A start at or past the right edge would make the column count zero or negative, and a
    // negative one would turn into a huge memcpy length. Rows past the bottom are stopped by the
    // loop.
    if (!rgba || rect.x < 0 || rect.y < 0 || rect.x >= width)
        return out;
    // In a picture 480 wide, a rectangle 100 wide at x = 450 copies 30 columns and leaves 70 at
    // zero.
    const int columns = std::min(rect.width, width - rect.x);
    for (int row = 0; row < rect.height && rect.y + row < height; ++row) {
        // Source rows are `width` pixels apart, target rows rect.width.
        const unsigned char* from =
            rgba + (static_cast<std::size_t>(rect.y + row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(rect.x)) * 4;
        unsigned char* to = out.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(rect.width) * 4;
        std::memcpy(to, from, static_cast<std::size_t>(columns) * 4);
    }
    return out;
}

// The list is touched only after the picture file has been written, so a failed save adds no name
// to it.
std::string FaceRecognizer::saveFacePicture(engine::Image* picture)
{
    if (!picture)
        return {};
    const std::string directory = engine::FileUtils::getInstance()->getWritablePath() + "face";
    if (!QMPathExists(directory.c_str())) {
        // The Java side creates it on a phone; here it may not be there.
        const bool made = QMPathCreate(directory.c_str()) && QMPathExists(directory.c_str());
        if (!made && !utils::createDirectory(directory))
            return {};
    }

    // Two faces saved in the same millisecond must not share a file.
    std::uint32_t number = QMGetCurrentTimeMS();
    std::string name = QMFormat("%u.png", number);
    while (utils::fileExistsAtPath(directory + "/" + name))
        name = QMFormat("%u.png", ++number);
    if (!picture->saveToFile(directory + "/" + name, false))
        return {};

    const std::string listPath = directory + "/faceRecord";
    QMData* list = QMDataLoadFromFile(listPath);
    if (!list) {
        list = new QMArray();
        Player::shared()->setNeedClickFace(true);
    } else if (list->m_type != QMDataTypeArray || !list->m_array) {
        // Something was loaded but it is no array: it is replaced by an empty list, and the
        // player's flag stays as it was.
        list->release();
        list = new QMArray();
    }
    auto* entry = new QMData(name);
    list->m_array->insertObject(entry, 0);
    // Gives up the reference from `new`; the list holds the entry from here on.
    entry->release();
    QMDataDumpToFile(listPath, list);
    list->release();
    return name;
}
