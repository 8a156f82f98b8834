/*
 * Keeps a thumbnail cell current while pictures are still being grabbed. The cell listens for the
 * capture notification from create until its destructor. onCaptureImage ignores the message's
 * argument and looks for the file that belongs to its own m_imageIndex, so a picture for another
 * time changes nothing here.
 */
#include "round/detail/VideoImageCell.h"

#include "round/detail/VideoDetailLayer.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Sprite.h"

using namespace engine;

VideoImageCell* VideoImageCell::create(VideoDetailLayer* screen)
{
    auto* cell = new VideoImageCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->m_screen = screen;
    NotificationCenter::getInstance()->addObserver(cell, callfuncO_selector(VideoImageCell::onCaptureImage),
                                                   "CaptureVideoImageSuccess");
    cell->autorelease();
    return cell;
}

VideoImageCell::~VideoImageCell()
{
    NotificationCenter::getInstance()->removeObserver(this, "CaptureVideoImageSuccess");
}

void VideoImageCell::onCaptureImage(Ref*)
{
    if (!m_screen)
        return;
    const std::string path = m_screen->thumbnailPath(m_imageIndex);
    if (!FileUtils::getInstance()->isFileExist(path))
        return;
    Sprite* picture = Sprite::create(path);
    if (!picture)
        return;
    // Both tags go first, so a repeated notification replaces the picture instead of stacking a
    // second one.
    removeChildByTag(VideoDetailLayer::kLoadingTag);
    removeChildByTag(VideoDetailLayer::kThumbnailTag);
    const float height = m_screen->getBarHeight() - 30;
    // With a bar height of 150, a picture 240 high gets 120 / 240 = 0.5; a zero height skips the
    // division.
    if (picture->getContentSize().height > 0)
        picture->setScale(height / picture->getContentSize().height);
    picture->setPosition(Point(90, 65));
    addChild(picture, 1, VideoDetailLayer::kThumbnailTag);
}
