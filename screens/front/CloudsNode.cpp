/*
 * Fills a given width with randomly varied cloud sprites and animates them. initWithDepth lays the
 * clouds out and stores on each its own scale and a ready-made bobbing action. runAnimationShowIn
 * first hides the band, then grows each cloud back to the stored scale and starts its stored
 * action.
 */
#include "screens/front/CloudsNode.h"

#include "screens/ScreenRandom.h"

#include "ui/CallLambda.h"

#include "framework/QMFunctions.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Float.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

#include <cmath>
#include <cstdint>

using namespace engine;

CloudsNode* CloudsNode::create(TQCloudDepth depth, float width)
{
    auto* node = new CloudsNode();
    if (node->initWithDepth(depth, width)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CloudsNode::initWithDepth(TQCloudDepth depth, float width)
{
    if (!QMLayer::init())
        return false;
    m_depth = depth;
    m_batch = SpriteBatchNode::create("res/texture/channels.png", 100);
    if (!m_batch)
        return false;
    addChild(m_batch);

    float x = 0;
    // Adds clouds until the next start reaches the width. The last cloud may stick out beyond it,
    // and a width of 0 or less gives an empty band.
    while (x < width) {
        const float scale = 0.8f + 0.2f * screenRandom();
        const bool flip = screenRandom() < 0.5f;
        int frame = 0;
        int opacity = 0;
        if (depth == TQCloudDepthFar) {
            frame = screenRandom() < 0.5f ? 1 : 2;
            // Far clouds get an opacity of 76 to 152, near ones 127 to 177, so the far band is
            // fainter on the whole.
            opacity = 76 + static_cast<int>(std::floor(screenRandom() * 77));
        } else {
            frame = screenRandom() < 0.5f ? 2 : 3;
            opacity = 127 + static_cast<int>(std::floor(screenRandom() * 51));
        }
        Sprite* cloud = Sprite::createWithSpriteFrameName(QMFormat("tp_cloud_%d.png", frame));
        if (!cloud)
            return false; // the screen has not loaded the frames
        cloud->setScale(scale);
        cloud->setFlipX(flip);
        cloud->setOpacity(static_cast<std::uint8_t>(opacity));
        cloud->setAnchorPoint(Point(0.5f, 0));

        // Shifts the cloud by -50 up to 50 so that the spacing looks uneven. With x = 0 and a draw
        // of 0.75, cloudX is 25; a frame 200 wide at scale 0.9 advances 180, so the next cloud
        // starts from 205.
        const float cloudX = x + 100 * screenRandom() - 50;
        cloud->setPosition(Point(cloudX, 0));
        // Each cloud sinks to between -10 and -30 and takes 1 to 2 s each way, which keeps
        // neighbours out of step.
        const float low = -10 - 20 * screenRandom();
        const float bobTime = 1 + screenRandom();
        Action* bob = RepeatForever::create(
            Sequence::create(EaseSineInOut::create(MoveTo::create(bobTime, Point(cloudX, low))),
                             EaseSineInOut::create(MoveTo::create(bobTime, Point(cloudX, 0)))));
        // hide overwrites the scale and stops the bobbing, so both are kept on the cloud for the
        // next entrance.
        Dictionary* values = Dictionary::create();
        values->setObject(Float::create(scale), kDefaultScaleKey);
        values->setObject(bob, kDefaultActionKey);
        cloud->setUserObject(values);

        m_batch->addChild(cloud);
        m_clouds.push_back(cloud);

        const float advance = cloud->getContentSize().width * scale;
        if (advance <= 0)
            break; // an empty frame would never fill the band
        x = cloudX + advance;
    }
    return true;
}

void CloudsNode::hide()
{
    for (Sprite* cloud : m_clouds) {
        cloud->stopAllActions();
        cloud->setScale(0);
    }
}

void CloudsNode::runAnimationShowIn(float delay)
{
    hide();
    for (Sprite* cloud : m_clouds) {
        auto* values = dynamic_cast<Dictionary*>(cloud->getUserObject());
        Float* scale = values ? values->at<Float>(kDefaultScaleKey) : nullptr;
        // The last cloud has grown in at most about 0.4 + 0.6 = 1 s after the delay.
        const float wait = delay + 0.4f * screenRandom();
        const float grow = 0.3f + 0.3f * screenRandom();
        cloud->runAction(Sequence::create(DelayTime::create(wait),
                                          EaseBackOut::create(ScaleTo::create(grow, scale ? scale->getValue() : 1)),
                                          CallLambda::create([cloud, values] {
                                              // The bob moves between absolute points, so it can
                                              // start again from wherever hide stopped the cloud.
                                              if (Action* bob = values ? values->at<Action>(kDefaultActionKey) : nullptr)
                                                  cloud->runAction(bob);
                                          })));
    }
}
