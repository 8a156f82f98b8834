/*
 * Keeps a set of labels sized to the camera frame and switches them on and off as the round moves
 * on. PlayLayer calls the event methods in the order of play: ready, countdown, start, then word
 * and verdict in turn, then time up. Channel, word and score are read from PlayRound at the moment
 * of the call, so PlayRound has to be brought up to date first. init must have succeeded before
 * the first event, because the labels and verdict groups are used without null checks. After time
 * up a timer brings in the closing picture.
 */
#include "round/OverlayLayer.h"

#include "video/VideoManager.h"

#include "framework/QMFunctions.h"
#include "game/PlayRound.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>

using namespace engine;

namespace {

// The layout is made for a video this wide.
constexpr float kLayoutWidth = 352;

void addVideoShadow(LabelTTF* label) { label->enableShadow(Size(0, 0), 191.25f, 5); }

} // namespace

OverlayLayer* OverlayLayer::create() { return createAutoreleased<OverlayLayer>(); }

bool OverlayLayer::init()
{
    if (!Layer::init())
        return false;
    // Sizes here follow from the video frame, not the window. A 704-pixel-wide video gives m_scale
    // 704 / 352 = 2; the halves are integer divisions, so a width of 353 centres on 176.
    m_videoWidth = VideoManager::videoWidth();
    m_videoHeight = VideoManager::videoHeight();
    setContentSize(Size(static_cast<float>(m_videoWidth), static_cast<float>(m_videoHeight)));
    m_scale = static_cast<float>(m_videoWidth) / kLayoutWidth;
    const float halfWidth = static_cast<float>(m_videoWidth / 2);
    const float halfHeight = static_cast<float>(m_videoHeight / 2);

    m_wordLabel = LabelTTF::create("0", "Helvetica", 64);
    m_statusLabel = LabelTTF::create("0", "Helvetica", 64);
    if (!m_wordLabel || !m_statusLabel)
        return false;
    m_wordLabel->setColor(Color3B::WHITE);
    addVideoShadow(m_wordLabel);
    m_wordLabel->setScale(m_scale);
    m_wordLabel->setPosition(halfWidth, m_wordLabel->getContentSize().height / 2);
    m_wordLabel->setVisible(false);
    addChild(m_wordLabel);

    m_statusLabel->setScale(m_scale);
    m_statusLabel->setPosition(halfWidth, halfHeight);
    m_statusLabel->setVisible(false);
    addChild(m_statusLabel);

    m_correctGroup = makeVerdictGroup("正确");
    addChild(m_correctGroup);
    m_passGroup = makeVerdictGroup("跳过");
    addChild(m_passGroup);
    return true;
}

// The label sits unscaled in the centre of a hidden, frame-sized layer, and the layer carries the
// scale. If the label cannot be created the group is merely empty, so onJudge still has a layer to
// show and hide.
Layer* OverlayLayer::makeVerdictGroup(const char* text)
{
    // A layer scales about its centre while its position places its corner,
    // so the scaled word stays in the middle of the video.
    Layer* group = Layer::create();
    group->setContentSize(getContentSize());
    if (LabelTTF* label = LabelTTF::create(text, "Arial", 100)) {
        addVideoShadow(label);
        label->setPosition(static_cast<float>(m_videoWidth / 2), static_cast<float>(m_videoHeight / 2));
        group->addChild(label);
    }
    group->setScale(m_scale);
    group->setPosition(0, 0);
    group->setVisible(false);
    return group;
}

void OverlayLayer::onReady()
{
    m_statusLabel->setVisible(true);
    m_statusLabel->setString(PlayRound::shared()->getChannel());
}

void OverlayLayer::onReadyCountDown(int n) { m_statusLabel->setString(QMStringFromInteger(n)); }

void OverlayLayer::onStart() { m_statusLabel->setVisible(false); }

void OverlayLayer::onNext()
{
    m_wordLabel->setVisible(true);
    m_wordLabel->setString(PlayRound::shared()->currentQuestionWord()->getCString());
    // A word too wide for the video is shrunk to fill its width exactly.
    const float width = m_wordLabel->getContentSize().width;
    const float videoWidth = static_cast<float>(m_videoWidth);
    // The content width is unscaled, hence the multiplication. With m_scale 2 and a 704-pixel
    // frame, a 300-pixel word takes 600 and keeps scale 2; a 400-pixel word would take 800 and
    // gets 704 / 400 = 1.76.
    const float scale = width * m_scale > videoWidth ? videoWidth / width : m_scale;
    m_wordLabel->setScale(scale);
    // Half the scaled height rests the word on the bottom of the frame, so this is worked out
    // again once the word's own scale is known.
    m_wordLabel->setPosition(static_cast<float>(m_videoWidth / 2), m_wordLabel->getContentSize().height * scale / 2);
    m_correctGroup->setVisible(false);
    m_passGroup->setVisible(false);
}

void OverlayLayer::onJudge(bool correct)
{
    m_wordLabel->setVisible(false);
    m_correctGroup->setVisible(correct);
    m_passGroup->setVisible(!correct);
}

void OverlayLayer::onTimeUp()
{
    m_statusLabel->setVisible(true);
    m_statusLabel->setString(QMStringFromFormat("答对%d题", PlayRound::shared()->getCorrectCnt()));
    m_correctGroup->setVisible(false);
    m_passGroup->setVisible(false);
    m_wordLabel->setVisible(false);
    scheduleOnce(schedule_selector(OverlayLayer::creditAfterTimeUp), 2.0f);
}

void OverlayLayer::creditAfterTimeUp(float) { onCredit(); }

void OverlayLayer::onCredit()
{
    m_statusLabel->setVisible(false);
    m_wordLabel->setVisible(false);
    Sprite* qrCode = Sprite::create("res/image/qrcode.png");
    if (!qrCode)
        return;
    const Size size = qrCode->getContentSize();
    // The smaller ratio keeps the picture within 60% of both frame sides. In a 480 by 640 frame a
    // 300-pixel square gets min(384 / 300, 288 / 300) = 0.96. An empty size is skipped to avoid
    // dividing by zero.
    if (size.width > 0 && size.height > 0)
        qrCode->setScale(std::min(0.6f * static_cast<float>(m_videoHeight) / size.height,
                                  0.6f * static_cast<float>(m_videoWidth) / size.width));
    qrCode->setPosition(static_cast<float>(m_videoWidth / 2), static_cast<float>(m_videoHeight / 2));
    addChild(qrCode);
}

void OverlayLayer::setShaderProgram(GLProgram* program)
{
    // Only nodes attached at this moment are reached; a child added later, such as the QR code,
    // gets the program at the next call.
    Layer::setShaderProgram(program);
    Array* children = getChildren();
    if (!children)
        return;
    for (Ref* object : *children) {
        auto* child = static_cast<Node*>(object);
        child->setShaderProgram(program);
        if (Array* grandchildren = child->getChildren())
            for (Ref* grandchild : *grandchildren)
                static_cast<Node*>(grandchild)->setShaderProgram(program);
    }
}
