/*
 * Composes the camera preview, the avatar layer and an overlay into one offscreen texture and
 * reads it back for the recorder. For each camera frame render() gives the preview a centred pose
 * and a recording program, draws, reads back if wanted, hands the texture to the face recognizer
 * and restores the preview. Face results come back through the delegate methods and are passed to
 * the avatar layer. After the last-frame notification render() only asks for the capture to stop,
 * and renderLastFrame() makes the blurred closing picture.
 */
#include "video/VideoRender.h"
#include "video/TextureBlur.h"

#include "engine/base/Array.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "video/FaceRecognizer.h"
#include "video/PreviewLayer.h"
#include "video/VideoAvatarLayer.h"
#include "video/VideoManager.h"

#include <cstdlib>

using namespace engine;

namespace {

constexpr const char* kLastFrame = "record_LastFrame";

// The program is returned with a reference that the caller must release, or null after a log line.
GLProgram* loadProgram(const char* vertex, const char* fragment)
{
    GLProgram* program = GLProgram::createWithFiles(vertex, fragment);
    if (program)
        program->retain();
    else
        log("VideoRender: the recording program %s is not usable", vertex);
    return program;
}

void setProgramAll(Node* node, GLProgram* program)
{
    if (!node || !program)
        return;
    node->setShaderProgram(program);
    // The program is set on the whole tree below the node; an array entry that is no Node is
    // passed over.
    if (Array* children = node->getChildren())
        for (Ref* child : *children)
            if (auto* childNode = dynamic_cast<Node*>(child))
                setProgramAll(childNode, program);
}

} // namespace

VideoRender* VideoRender::create() { return createAutoreleased<VideoRender>(); }

VideoRender::VideoRender()
{
    m_recognizer = FaceRecognizer::create(this);
    if (m_recognizer)
        m_recognizer->retain();
    // The pool of numbers 0 to 11 that randomAvatarIndex() draws from.
    for (int i = 0; i < 12; ++i)
        m_avatarNumbers.push_back(i);
    // The callback captures this object, so the destructor has to remove the observer.
    NotificationCenter::getInstance()->addObserver(this, [this](Ref* object) { onLastFrame(object); }, kLastFrame);
}

VideoRender::~VideoRender()
{
    NotificationCenter::getInstance()->removeAllObservers(this);
    if (m_recognizer) {
        // A late face result must not reach a composer that is gone.
        m_recognizer->setDelegate(nullptr);
        m_recognizer->release();
    }
    setRenderTexture(nullptr);
    setProgram(nullptr);
    // This program has no setter; the member itself holds the reference taken in loadProgram().
    if (m_cameraProgram)
        m_cameraProgram->release();
    setPreview(nullptr);
    setOverlay(nullptr);
    setAnimateLayer(nullptr);
}

bool VideoRender::init()
{
    const int w = VideoManager::videoWidth();
    const int h = VideoManager::videoHeight();
    // Without a known camera size there is no texture, and the composing methods then draw
    // nothing.
    if (w > 0 && h > 0)
        setRenderTexture(RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888, RenderTexture::kDepth24Stencil8));
    GLProgram* overlayProgram = loadProgram("res/shaders/bgra.vsh", "res/shaders/bgra.fsh");
    setProgram(overlayProgram);
    // The setter has taken its own reference, so the one from loadProgram() is given back.
    if (overlayProgram)
        overlayProgram->release();
    m_cameraProgram = loadProgram("res/shaders/bgra_bright.vsh", "res/shaders/bgra_bright.fsh");
    return true;
}

void VideoRender::setPreview(PreviewLayer* preview) { assignRetained(m_preview, preview); }
void VideoRender::setOverlay(Node* overlay) { assignRetained(m_overlay, overlay); }
void VideoRender::setAnimateLayer(VideoAvatarLayer* layer) { assignRetained(m_animateLayer, layer); }
void VideoRender::setProgram(GLProgram* program) { assignRetained(m_program, program); }
void VideoRender::setRenderTexture(RenderTexture* texture) { assignRetained(m_renderTexture, texture); }

void VideoRender::onLastFrame(Ref*) { m_lastFrame = true; }

// Needs a preview, which both callers check. The returned pose must go to endComposition(), or the
// preview stays centred at scale 1; for a 640 x 480 frame the centre is (320, 240).
VideoRender::PreviewPose VideoRender::beginComposition(int w, int h)
{
    PreviewPose pose{m_preview->getPosition(), m_preview->getScaleX(), m_preview->getScaleY()};
    m_preview->setPosition(static_cast<float>(w) / 2, static_cast<float>(h) / 2);
    m_preview->setScale(1);
    if (m_overlay)
        m_overlay->setVisible(true);
    if (m_animateLayer)
        m_animateLayer->beforeRender();
    return pose;
}

void VideoRender::endComposition(const PreviewPose& pose)
{
    m_preview->setPosition(pose.position);
    m_preview->setScaleX(pose.scaleX);
    m_preview->setScaleY(pose.scaleY);
    // The overlay ends up hidden whatever its state was before the composition.
    if (m_overlay)
        m_overlay->setVisible(false);
    if (m_animateLayer)
        m_animateLayer->afterRender();
}

void VideoRender::render(unsigned char* frameBuffer)
{
    // Tested before any node is touched, so the buffer keeps its contents.
    if (m_lastFrame) {
        setIsStopCapture(true);
        return;
    }
    const int w = VideoManager::videoWidth();
    const int h = VideoManager::videoHeight();
    if (!m_preview || !m_renderTexture || !frameBuffer)
        return;

    GLProgram* ownProgram = m_preview->getShaderProgram();
    // Held across the pass, because setting the camera program could otherwise drop the last
    // reference to the preview's own one.
    if (ownProgram)
        ownProgram->retain();
    const bool ownFlipY = m_preview->isFlipY();
    const PreviewPose pose = beginComposition(w, h);

    // The photo uses the same texture, so it must be taken before the main pass clears and redraws
    // it.
    if (m_isNeedTakePhoto)
        takePhoto(w, h);

    // The read-back starts at the texture's bottom row, so the camera and the
    // overlay are drawn upside down like the avatar layer: the buffer's first
    // row is then the picture's top.
    setProgramAll(m_overlay, m_program);
    if (m_cameraProgram)
        m_preview->setShaderProgram(m_cameraProgram);
    m_preview->setFlipY(!ownFlipY);
    const float overlayScaleY = m_overlay ? m_overlay->getScaleY() : 1;
    if (m_overlay)
        m_overlay->setScaleY(-overlayScaleY);
    // Composed from camera frames, which arrive before the frame's drawing
    // clears the window: a clear of the window here would be seen by nobody.
    m_renderTexture->beginWithClear(0, 0, 0, 1);
    m_preview->visit();
    if (m_animateLayer)
        m_animateLayer->visit();
    if (m_overlay)
        m_overlay->visit();
    // A row is w * 4 bytes, a multiple of 8 for every even width, so no padding is added: 6 pixels
    // make 24 bytes. The recorder expects rows without gaps.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // Only the recorder reads the frame; the face pass draws its own.
    if (m_isNeedRecordVideo)
        m_renderTexture->readPixels(frameBuffer, 0, 0, w, h);
    m_renderTexture->end();
    m_preview->setFlipY(ownFlipY);
    if (m_overlay)
        m_overlay->setScaleY(overlayScaleY);

    m_preview->setShaderProgram(ownProgram);
    if (ownProgram)
        ownProgram->release();
    // Runs before endComposition(), so the recognizer sees the preview in the pose the texture was
    // drawn with, but with its own flip and program back.
    if (m_recognizer)
        m_recognizer->doFaceRecognize(m_renderTexture, m_preview);

    endComposition(pose);
}

void VideoRender::takePhoto(int, int)
{
    // Upright and without avatars: drawn before the main pass gives the
    // overlay its recording program.
    const bool ownFlipY = m_preview->isFlipY();
    m_preview->setFlipY(!ownFlipY);
    m_renderTexture->beginWithClear(0, 0, 0, 1);
    m_preview->visit();
    if (m_overlay) {
        m_overlay->setScaleY(-1);
        m_overlay->visit();
    }
    m_renderTexture->end();
    // newImage() hands over a reference, which is released once the manager has been given the
    // picture.
    if (Image* photo = m_renderTexture->newImage(false)) {
        VideoManager::shared()->setVideoImg(photo);
        photo->release();
    }
    m_preview->setFlipY(ownFlipY);
    if (m_overlay)
        m_overlay->setScaleY(1);
    // One request gives one attempt, even when no image could be made.
    setIsNeedTakePhoto(false);
}

int VideoRender::randomAvatarIndex()
{
    if (m_avatarNumbers.empty())
        return -1;
    // Draws without repeats until the pool is empty, then the method returns -1. With all 12
    // numbers left, a random value of 26 picks position 2, number 2; the same value next time
    // gives 26 % 11 = 4, which now holds number 5.
    const std::size_t at = static_cast<std::size_t>(std::rand()) % m_avatarNumbers.size();
    const int number = m_avatarNumbers[at];
    m_avatarNumbers.erase(m_avatarNumbers.begin() + static_cast<std::ptrdiff_t>(at));
    return number;
}

void VideoRender::onFaceRecognized(int index, float x, float y, float size, Image* picture, const std::string& fileName)
{
    // A result that arrives while no avatar layer is set is dropped.
    if (m_animateLayer)
        m_animateLayer->placeFaceAvatar(index, x, y, size, picture, fileName);
}

void VideoRender::onFaceRecognizeNone()
{
    if (m_animateLayer)
        m_animateLayer->placeDefaultAvatar();
}

// Reads the pixels back whether or not recording is wanted. The avatar layer is not drawn, though
// its beforeRender() and afterRender() still run.
void VideoRender::renderLastFrame(unsigned char* frameBuffer)
{
    const int w = VideoManager::videoWidth();
    const int h = VideoManager::videoHeight();
    if (!m_preview || !m_renderTexture || !frameBuffer || w <= 0 || h <= 0)
        return;
    const bool ownFlipY = m_preview->isFlipY();
    const PreviewPose pose = beginComposition(w, h);

    // The camera alone, then blurred, then the overlay over it.
    m_preview->setFlipY(!ownFlipY);
    m_renderTexture->beginWithClear(0, 0, 0, 1);
    m_preview->visit();
    m_renderTexture->end();
    m_preview->setFlipY(ownFlipY);
    // The first pass must have ended before its texture can be the blur's source, and the second
    // pass clears that same texture, so this order is fixed.
    RefPtr<Sprite> blurred(TextureBlur::create(m_renderTexture->getTexture(), 18, 1));
    setProgramAll(m_overlay, m_program);
    const float overlayScaleY = m_overlay ? m_overlay->getScaleY() : 1;
    if (m_overlay)
        m_overlay->setScaleY(-overlayScaleY);
    m_renderTexture->beginWithClear(0, 0, 0, 1);
    // If the blur could not be made, the overlay is drawn over plain black.
    if (blurred) {
        if (m_program)
            blurred->setShaderProgram(m_program);
        blurred->setPosition(Point(static_cast<float>(w) / 2, static_cast<float>(h) / 2));
        // Upside down like the overlay, so the read-back's first row is the top.
        blurred->setFlipY(true);
        blurred->visit();
    }
    if (m_overlay)
        m_overlay->visit();
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    m_renderTexture->readPixels(frameBuffer, 0, 0, w, h);
    m_renderTexture->end();
    if (m_overlay)
        m_overlay->setScaleY(overlayScaleY);

    endComposition(pose);
}
