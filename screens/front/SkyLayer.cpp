/*
 * Builds a layered sky inside one parallax node and plays its entrance. initWithWidth() makes the
 * parallax first, then passes the gradient, star bands and cloud bands to addToParallax(), keeping
 * pointers to those that could be created. hide() puts the sky in its starting state; runShowIn()
 * then starts the layers at staggered times and reports back after a fixed wait.
 */
#include "screens/front/SkyLayer.h"

#include "screens/front/CloudsNode.h"
#include "screens/front/StarsNode.h"

#include "ui/CallLambda.h"
#include "framework/QMSound.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Sprite.h"

using namespace engine;

SkyLayer* SkyLayer::create(float width)
{
    auto* sky = new SkyLayer();
    if (sky->initWithWidth(width)) {
        sky->autorelease();
        return sky;
    }
    delete sky;
    return nullptr;
}

bool SkyLayer::initWithWidth(float width)
{
    if (!QMLayer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    // A star band moving at a share of the scroll rate gets that share of the span. With width
    // 2000 and a window 1000 wide the span is 4000, so small stars get 0.6 * 4000 = 2400.
    const float span = width + 2 * win.width;
    setContentSize(Size(width, win.height));
    m_parallax = ParallaxNode::create();
    addChild(m_parallax);

    m_gradient = Sprite::create("res/image/pruple_gradient.png", Rect(0, 0, 2 * win.width, 512));
    if (m_gradient) {
        // Repeat tiles the image wherever the rect, two windows wide, is larger than the texture.
        if (Texture2D* texture = m_gradient->getTexture())
            texture->setTexParameters({.wrapS = Texture2D::Wrap::Repeat, .wrapT = Texture2D::Wrap::Repeat});
        m_gradient->setAnchorPoint(Point(0, 1));
        addToParallax(m_gradient, -99, Point(0, 0), Point(0, win.height));
    }

    struct StarBand {
        TQStarSize size;
        float widthShare;
        int z;
        float offsetShare;
    };
    for (const StarBand& band : {StarBand{TQStarSizeSmall, 0.6f, -3, -0.3f}, StarBand{TQStarSizeLantern, 0.8f, -1, -0.4f}})
        if (StarsNode* stars = StarsNode::createWithStarSize(band.size, band.widthShare * span)) {
            addToParallax(stars, band.z, Point(band.widthShare, 1), Point(band.offsetShare * win.width, win.height));
            m_stars.push_back(stars);
        }

    struct CloudBand {
        TQCloudDepth depth;
        float widthShare;
        int z;
    };
    for (const CloudBand& band : {CloudBand{TQCloudDepthFar, 0.5f, 1}, CloudBand{TQCloudDepthNear, 0.7f, 3}})
        if (CloudsNode* clouds = CloudsNode::create(band.depth, band.widthShare * span + 2 * win.width)) {
            addToParallax(clouds, band.z, Point(band.widthShare, 1), Point(-win.width, 0));
            m_clouds.push_back(clouds);
        }
    return true;
}

void SkyLayer::addToParallax(Node* node, int z, const Point& ratio, const Point& offset)
{
    if (m_parallax && node)
        m_parallax->addChild(node, z, ratio, offset);
}

// The gradient's fade shows only if hide() cleared its opacity first; the star bands hide
// themselves.
void SkyLayer::runShowIn(float, std::function<void()> completion)
{
    QMSound::shared()->playEffect("res/sound/Star Show.m4a");
    if (m_gradient)
        m_gradient->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(1, 255)));
    for (StarsNode* stars : m_stars)
        stars->runAnimationShowIn(0.3f);
    for (CloudsNode* clouds : m_clouds)
        clouds->runAnimationShowIn(0.6f);
    // The gradient's 0.5 s wait and 1 s fade end at 1.5 s. The stars are not waited for, so a late
    // one may still be dropping when the completion runs.
    runAction(Sequence::create(DelayTime::create(1.5f), CallLambda::create(std::move(completion))));
}

void SkyLayer::hide()
{
    if (m_gradient)
        m_gradient->setOpacity(0);
    for (StarsNode* stars : m_stars)
        stars->hide();
    for (CloudsNode* clouds : m_clouds)
        clouds->hide();
}
