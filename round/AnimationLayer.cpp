/*
 * Keeps one node tree in two forms. init() sets up the screen form and remembers the layer's own
 * program; beforeRender() flips and scales the tree to the video size and puts the recording
 * program on it, and afterRender() restores the screen form. The two must be called as a pair
 * around each recorded frame, or the screen would show the flipped picture.
 */
#include "round/AnimationLayer.h"

#include "round/GameProgressBar.h"

#include "framework/QMFunctions.h"
#include "video/VideoManager.h"

#include "engine/base/Array.h"
#include "engine/platform/Log.h"
#include "engine/render/GLProgram.h"

using namespace engine;

namespace {

int referenceCount(const Ref* object) { return object ? static_cast<int>(object->getReferenceCount()) : 0; }

} // namespace

AnimationLayer* AnimationLayer::create() { return createAutoreleased<AnimationLayer>(); }

AnimationLayer::~AnimationLayer()
{
    log("release %d", referenceCount(m_recordingProgram));
}

bool AnimationLayer::init()
{
    if (!Sprite::init())
        return false;
    const Size win = QMWinSize();
    setContentSize(win);
    // The top left corner is the pivot for both forms: at the window's height the layer fills the
    // window, and at y 0 with a negative y scale it reaches upwards from 0 to the video height.
    setAnchorPoint(Point(0, 1));

    // A missing or broken shader leaves the video form on the default
    // programs; the round goes on.
    m_recordingProgram = GLProgram::createWithFiles("res/shaders/bgra_new.vsh", "res/shaders/bgra_new.fsh");
    if (!m_recordingProgram)
        log("AnimationLayer: the recording program res/shaders/bgra_new is not usable");
    // Taken before any switch, as afterRender() needs the program the layer started with.
    m_defaultProgram = getShaderProgram();

    GameProgressBar* bar = GameProgressBar::create();
    if (bar) {
        bar->setPosition(win.width / 2 + 30, win.height - 80);
        bar->setScale(win.width / 1136);
        bar->setVisible(false);
        addChild(bar, 2);
    }
    setProgressBar(bar);

    m_avatarContainer = Node::create();
    addChild(m_avatarContainer, 3);

    log("bgr: %d, default: %d", referenceCount(m_recordingProgram), referenceCount(m_defaultProgram));
    return true;
}

void AnimationLayer::setProgressBar(GameProgressBar* bar) { m_progressBar = bar; }

void AnimationLayer::addAvatar(Node* node) { m_avatarContainer->addChild(node); }

void AnimationLayer::setProgressBarLenth(float seconds)
{
    if (m_progressBar)
        m_progressBar->setTotalLenth(seconds);
}

// Works down the whole tree on each call, so nodes added since the last frame are included.
// Children that are not nodes are passed over.
void AnimationLayer::setShaderProgramAll(Node* node, GLProgram* program)
{
    if (!node)
        return;
    node->setShaderProgram(program);
    if (Array* children = node->getChildren())
        for (Ref* child : *children)
            if (auto* childNode = dynamic_cast<Node*>(child))
                setShaderProgramAll(childNode, program);
}

void AnimationLayer::beforeRender()
{
    const Size win = QMWinSize();
    const float videoWidth = static_cast<float>(VideoManager::videoWidth());
    const float videoHeight = static_cast<float>(VideoManager::videoHeight());
    // Hidden only for the recorded frame, so the timer bar stays out of the video.
    if (m_progressBar)
        m_progressBar->setVisible(false);
    setPosition(0, 0);
    // Upside down: the render texture's bottom row is the video's top row.
    setScaleX(videoWidth / win.width);
    setScaleY(-(videoHeight / win.height));
    // The avatars keep their shape when the window and the video differ in
    // aspect ratio.
    const float xScale = videoWidth / win.width;
    const float yScale = videoHeight / win.height;
    // Multiplied by the layer's own xScale this leaves yScale on both axes. With a 1136 x 640
    // window and a 640 x 480 video the scales are 0.563 and 0.75, the container gets 1.331, and
    // 0.563 * 1.331 is 0.75.
    m_avatarContainer->setScaleX(xScale > 0 && yScale > 0 ? yScale / xScale : 1);
    setShaderProgramAll(this, m_recordingProgram);
}

void AnimationLayer::afterRender()
{
    if (m_progressBar)
        m_progressBar->setVisible(true);
    setPosition(0, QMWinSize().height);
    setScale(1);
    m_avatarContainer->setScaleX(1);
    // Each node gets the layer's program, not the one it had before the frame.
    setShaderProgramAll(this, m_defaultProgram);
}
