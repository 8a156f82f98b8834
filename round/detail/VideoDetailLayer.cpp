/*
 * Shows a round's recorded video above a strip of word clips and lets the player save it, share it
 * or go back. init places the still picture and the buttons; onEnter works out the video's size
 * and schedules delayUpdate, which creates the player and waits for onCreateVideoviewSuccess
 * before initVideoInfo loads the file and builds the strip. m_currentClip ties the strip to
 * playback: -1 is the whole video, other values index m_wordTimes. Saving pauses the video behind
 * a panel until onSaveFinish or onSaveFail. Going back ends in leave, and clearListeners withdraws
 * the screen from the shared managers.
 */
#include "round/detail/VideoDetailLayer.h"

#include "round/detail/VideoDetailLayerDelegate.h"
#include "round/detail/VideoImageCell.h"
#include "ui/CallLambda.h"
#include "video/CaptureManager.h"
#include "video/VideoCaptureSprite.h"
#include "video/VideoManager.h"
#include "video/VideoPlayer.h"
#include "game/Analysis.h"
#include "game/MissionManager.h"
#include "game/PlayRound.h"
#include "game/Player.h"
#include "game/TQVinDaro.h"
#include "game/TQWeibo.h"
#include "game/VideoInfo.h"
#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"
#include "framework/QMShare.h"
#include "framework/QMSound.h"
#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/TableView.h"

#include <cmath>
#include <ctime>
#include <filesystem>

using namespace engine;

// Static because the query given to VideoCaptureSprite captures no screen and can still be asked
// after this one is gone. The constructor clears it and leave sets it.
std::atomic<bool> VideoDetailLayer::isBack{false};

namespace {

constexpr const char* kButtonSound = "res/sound/Button.mp3";
constexpr const char* kClickSound = "res/sound/Main Buttons Click.m4a";
// The screen and its clip table register with the same number; changing it for one alone would
// alter their order when a touch arrives.
constexpr int kScreenPriority = -128;

// The colour multiplies the picture, so one image file serves several button states: a grey of 160
// leaves 160/255, about 63 percent of the brightness. A missing image gives null, which the caller
// has to handle.
Sprite* tinted(const char* image, std::uint8_t grey)
{
    Sprite* sprite = Sprite::create(image);
    if (sprite)
        sprite->setColor(Color3B(grey, grey, grey));
    return sprite;
}

// A picture of the player as a sprite, or null when it gave none.
Sprite* spriteOf(Image* image)
{
    if (!image || image->getWidth() <= 0)
        return nullptr;
    RefPtr<Texture2D> texture(new Texture2D());
    // Gives up the count that came with new, so that the RefPtr is the only owner here and the
    // texture is freed if initWithImage fails.
    texture->release();
    if (!texture->initWithImage(image))
        return nullptr;
    return Sprite::createWithTexture(texture.get());
}

} // namespace

VideoDetailLayer* VideoDetailLayer::create()
{
    auto* layer = new VideoDetailLayer();
    if (!layer->init()) {
        // The destructor runs on this path too, so the preview folder made by the constructor is
        // removed and a delegate already set by init is withdrawn.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Opens a video that was saved earlier. The setters run after init but before the screen enters,
// because onEnter and initVideoInfo read these values. The clips vector is borrowed, not copied,
// and must outlive the screen; null selects the screen's own vector.
VideoDetailLayer* VideoDetailLayer::createWithSavedVideo(const std::string& path, const VideoInfo& record,
                                                         int shareCorrectNum, std::vector<SliceVideoInfo>* clips)
{
    VideoDetailLayer* layer = create();
    if (!layer)
        return nullptr;
    layer->setVideoPath(path);
    layer->setVecSliceVideoInfo(clips);
    layer->setShareCorrectNum(shareCorrectNum);
    layer->setVideoUrlTemp(path);
    if (record.hasUpload && !record.shareUrl.empty()) {
        layer->setVideoUploaded(true);
        layer->setCurShareUrl(record.shareUrl);
        VideoManager::shared()->setVideoUrl(record.shareUrl);
    }
    // A negative count is raised to 0 first, since casting -1 straight to unsigned would give a
    // huge number.
    PlayRound::shared()->setCurCorrectNum(static_cast<unsigned>(std::max(0, shareCorrectNum)));
    // Only the part from the last "VideoTime" on is kept and put behind the present writable path,
    // so a record still resolves when that path differs from the stored one:
    // "/old/VideoTime/7.dat" becomes the writable path plus "VideoTime/7.dat". Without that word
    // in it the path stays unset, and no clip strip is built.
    const std::size_t at = record.videoTimeFilePath.rfind("VideoTime");
    if (at != std::string::npos)
        layer->setVideoTimeFilePath(FileUtils::getInstance()->getWritablePath() + record.videoTimeFilePath.substr(at));
    // Marks the video as stored, so onBack leaves without asking; the next setter keeps the save
    // button and its tip hidden.
    layer->setVideoHasSaved(true);
    layer->setIsShowSaveBtn(false);
    return layer;
}

VideoDetailLayer::VideoDetailLayer()
{
    isBack = false;
    VideoCaptureSprite::setLeavingQuery([] { return isBack.load(); });
    // Names a preview folder after the current milliseconds, which keeps thumbnails of different
    // screens apart. The trailing slash belongs to the value, as thumbnailPath appends the file
    // name directly.
    m_previewImageCachePath = QMStringFromFormat("%u/", QMGetCurrentTimeMS());
    if (!FileUtils::getInstance()->createDirectories(FileUtils::getInstance()->getWritablePath() + m_previewImageCachePath))
        engine::log("cannot create the preview folder %s", m_previewImageCachePath.c_str());
    m_shareCorrectNum = PlayRound::shared()->getCorrectCnt();
}

VideoDetailLayer::~VideoDetailLayer()
{
    clearListeners();
    // remove_all deletes recursively, and an empty folder name would make it erase the writable
    // folder itself, hence the check first. The error code overload keeps a failed delete from
    // throwing out of the destructor.
    if (isSafeCacheFolder(m_previewImageCachePath)) {
        std::error_code ec;
        std::filesystem::remove_all(FileUtils::getInstance()->getWritablePath() + m_previewImageCachePath, ec);
    }
    NotificationCenter::getInstance()->postNotification("StopCaptureImage");
    TextureCache::getInstance()->removeAllTextures();
}

// Accepts just a single plain folder name, with at most one slash at its end. "123456/" passes,
// while "", "/", "..", "a/b" and names with a backslash are refused, so the result can't point
// above or beside the writable folder.
bool VideoDetailLayer::isSafeCacheFolder(const std::string& path)
{
    std::string name = path;
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos;
}

// Builds the button's states from one image by tinting. The normal and pressed sprites are
// required, whereas a missing disabled sprite is passed on as null. Callers must expect null when
// the image can't be loaded.
MenuItemSprite* VideoDetailLayer::makeItem(const char* image, SEL_MenuHandler selector, bool withDisabled)
{
    Sprite* normal = Sprite::create(image);
    Sprite* pressed = tinted(image, 160);
    Sprite* disabled = withDisabled ? tinted(image, 150) : nullptr;
    if (!normal || !pressed)
        return nullptr;
    return MenuItemSprite::create(normal, pressed, disabled, this, selector);
}

bool VideoDetailLayer::init()
{
    if (!Layer::init())
        return false;
    VideoManager::shared()->setVideoviewDelegate(this);
    const Size win = Director::getInstance()->getWinSize();

    // The still picture's size stands in for a camera that never answered.
    const std::string stillPath = VideoManager::videoImgPath();
    // The still is rewritten under the same path by videoPause, and the texture cache goes by
    // path. Dropping the entry first makes Sprite::create read the file as it is now.
    TextureCache::getInstance()->removeTextureForKey(stillPath);
    const bool hasStill = FileUtils::getInstance()->isFileExist(stillPath);
    m_still = hasStill ? Sprite::create(stillPath) : nullptr;
    m_cameraWidth = static_cast<float>(VideoManager::videoWidth());
    m_cameraHeight = static_cast<float>(VideoManager::videoHeight());
    // Both sides have to end up above zero because later sizes divide by them. The order is the
    // camera's size, then the still's, then a plain 16 by 9 shape, of which only the ratio
    // matters.
    if (m_cameraWidth <= 0 || m_cameraHeight <= 0) {
        const Size picture = m_still ? m_still->getContentSize() : Size::ZERO;
        if (picture.width > 0 && picture.height > 0) {
            m_cameraWidth = picture.width;
            m_cameraHeight = picture.height;
        } else {
            m_cameraWidth = 16;
            m_cameraHeight = 9;
        }
    }
    if (!m_still) {
        // With no picture on disk, an untextured sprite of the camera's size takes its place, so
        // the rest of the code can use m_still without a null check.
        m_still = Sprite::create();
        m_still->setTextureRect(Rect(0, 0, m_cameraWidth, m_cameraHeight));
    }

    if (Scale9Sprite* background = Scale9Sprite::create("res/image/result_play_bg.png")) {
        background->setPreferredSize(win);
        background->setPosition(Point(win.width / 2, win.height / 2));
        addChild(background);
    }
    if (Sprite* bar = Sprite::create("res/image/reslut_play_bar.png")) {
        bar->setAnchorPoint(Point(0.5f, 0));
        bar->setPosition(Point(win.width / 2, 0));
        addChild(bar, 1);
        m_barHeight = bar->getContentSize().height;
    }
    // Previews are as high as the bar less 30 and keep the camera's ratio. A 1280 by 720 camera
    // over a bar of 210 gives 320 by 180.
    m_previewImageWidth = m_cameraWidth * (m_barHeight - 30) / m_cameraHeight;
    m_previewImageHeight = m_cameraHeight * (m_barHeight - 30) / m_cameraHeight;

    if (MenuItemSprite* back = makeItem("res/image/memory_back_btn.png", menu_selector(VideoDetailLayer::onBack), false)) {
        // The back button comes first because its size is reused: for placing the save button
        // below, and in onEnter for the margins beside the video.
        m_backSize = back->getContentSize();
        back->setPosition(Point(m_backSize.width / 2 + 10, win.height - m_backSize.height / 2 - 10));
        m_backMenu = Menu::create(back, nullptr);
        m_backMenu->setPosition(Point::ZERO);
        addChild(m_backMenu, 2);
    }
    m_saveItem = makeItem("res/image/result_play_savebtn.png", menu_selector(VideoDetailLayer::onSave), true);
    if (m_saveItem) {
        m_saveItem->setScale(0.95f);
        const Point at(win.width - m_backSize.width / 2 - 5, win.height - m_backSize.height / 2 - 10);
        m_saveItem->setPosition(at);
        m_saveMenu = Menu::create(m_saveItem, nullptr);
        m_saveMenu->setPosition(Point::ZERO);
        m_saveMenu->setVisible(false);
        addChild(m_saveMenu, 2);
        m_saveTip = Sprite::create("res/image/tip_save_video.png");
        if (m_saveTip) {
            m_saveTip->setAnchorPoint(Point(0.5f, 1));
            // The item is drawn at 0.95, so half its scaled height is used to find its lower edge.
            // For a button 100 high the tip's top lies 47.5 + 15 = 62.5 below the button's centre.
            m_saveTip->setPosition(Point(at.x, at.y - m_saveItem->getContentSize().height * 0.95f / 2 - 15));
            m_saveTip->setVisible(false);
            addChild(m_saveTip, 2, kSaveTipTag);
        }
    }
    // Shares level 0 with the background but is added later, so it is drawn over it. The player
    // goes to level 1 and covers the still until videoPause hides it.
    addChild(m_still, 0);

    TQVinDaro::shared()->setDelegate(this);
    TQWeibo::shared()->setDelegate(this);
    QMShare::shared()->setshareDelegate(this);

    // Touches stop here: the screen underneath keeps its own.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kScreenPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

bool VideoDetailLayer::touchBegan(Touch*)
{
    return true;
}

void VideoDetailLayer::keyBackClicked()
{
    onBack(nullptr);
}

// m_clips is never left null by this call, which lets the readers use it unchecked. A vector
// passed in is shared with its owner: initVideoInfo may resize it, and the owner sees that.
void VideoDetailLayer::setVecSliceVideoInfo(std::vector<SliceVideoInfo>* clips)
{
    m_clips = clips ? clips : &m_ownClips;
}

// The wish is stored as well as applied, so that onEnter can apply it again. onSave switches the
// item off directly and leaves the stored value alone.
void VideoDetailLayer::setSaveButtonEnable(bool enabled)
{
    m_saveButtonStatus = enabled;
    if (m_saveItem)
        m_saveItem->setEnabled(enabled);
}

void VideoDetailLayer::onEnter()
{
    Layer::onEnter();
    QMMessageManager* messages = QMMessageManager::shared();
    // Each registration here has its counterpart in onExit; a new message has to be added in both
    // places, or it would still be sent to a screen that has left.
    messages->registerObserver(3, this, qmmessage_selector(VideoDetailLayer::onSaveFinishMessage));
    messages->registerObserver(QMMessageSaveVideoFailed, this, qmmessage_selector(VideoDetailLayer::onSaveFailMessage));
    messages->registerObserver(QMMessageUploadFinished, this, qmmessage_selector(VideoDetailLayer::onUploadFinished));
    messages->registerObserver(QMMessageUploadProgress, this, qmmessage_selector(VideoDetailLayer::onUploadProgress));
    messages->registerObserver(QMMessageUploadFailed, this, qmmessage_selector(VideoDetailLayer::onUploadFailed));
    messages->registerObserver(QMMessageEnterBackground, this, qmmessage_selector(VideoDetailLayer::onEnterBackground));
    messages->registerObserver(QMMessageEnterForeground, this, qmmessage_selector(VideoDetailLayer::onEnterForeground));
    QMSound::shared()->stopMusic();

    // The opener has said by now whether the whole video was uploaded.
    if (m_videoUploaded && m_wholeVideoUrl.empty())
        m_wholeVideoUrl = !m_curShareUrl.empty() ? m_curShareUrl : VideoManager::shared()->getVideoUrl();
    if (m_saveItem)
        m_saveItem->setEnabled(m_saveButtonStatus);

    const Size win = Director::getInstance()->getWinSize();
    const float w = m_cameraWidth;
    const float h = m_cameraHeight;
    // Takes the largest video that fits both above the bar and between two back buttons. With a
    // 1136 by 640 window, a bar of 140, a back button 80 wide and a 16 by 9 camera, the limits are
    // 889 and 956, so the video is about 889 by 500.
    m_videoWidth = std::min((win.height - m_barHeight) * w / h, win.width - 2 * m_backSize.width - 20);
    const float s = m_videoWidth / w;
    m_videoHeight = m_videoWidth * h / w;
    // The share tip's tag tells whether these parts were already added, so entering again doesn't
    // stack a second set on top.
    if (!getChildByTag(kShareTipTag)) {
        if (Sprite* trig = Sprite::create("res/image/videoinfobartrig.png")) {
            trig->setPosition(Point((win.width - m_videoWidth) / 2 - 9, 60));
            addChild(trig, 2);
        }
        Sprite* normal = Sprite::create("res/image/memory_share_btn.png");
        Sprite* selected = Sprite::create("res/image/memory_share_btn_sel.png");
        if (normal && selected) {
            auto* item = MenuItemSprite::create(normal, selected, nullptr, this, menu_selector(VideoDetailLayer::onShare));
            const float width = item->getContentSize().width;
            // Shrinks the button to the margin beside the video but never enlarges it: a margin of
            // 123.5 and a button 190 wide give 0.65.
            const float l = std::min(1.0f, (win.width - w * s) / 2 / width);
            item->setScale(l);
            const Point at(win.width - width * l / 2 - 5, m_barHeight / 2);
            item->setPosition(at);
            m_shareMenu = Menu::create(item, nullptr);
            m_shareMenu->setPosition(Point::ZERO);
            m_shareMenu->setVisible(false);
            addChild(m_shareMenu, 2);
            m_shareTip = Sprite::create("res/image/tip_share_pills.png");
            if (m_shareTip) {
                m_shareTip->setAnchorPoint(Point(0.5f, 0));
                m_shareTip->setPosition(Point(at.x, at.y + item->getContentSize().height / 8));
                m_shareTip->setVisible(false);
                addChild(m_shareTip, 2, kShareTipTag);
            }
        }
    }
    // A still picture of another size than the camera's still fills the video's place.
    const float stillWidth = m_still->getContentSize().width;
    m_still->setScale(stillWidth > 0 ? m_videoWidth / stillWidth : s);
    m_still->setPosition(Point(win.width / 2, m_barHeight + (win.height - m_barHeight) / 2));
    // delayUpdate starts from these three values. They are set together here and when
    // onEnterForeground rebuilds a lost view; a leftover m_viewCreated would let the setup run
    // before the new player is ready.
    m_frameCounter = 0;
    m_playerCreated = false;
    m_viewCreated = false;
    schedule(schedule_selector(VideoDetailLayer::delayUpdate));
}

void VideoDetailLayer::onExit()
{
    QMMessageManager* messages = QMMessageManager::shared();
    messages->unregisterObserver(3, this, qmmessage_selector(VideoDetailLayer::onSaveFinishMessage));
    messages->unregisterObserver(QMMessageSaveVideoFailed, this, qmmessage_selector(VideoDetailLayer::onSaveFailMessage));
    messages->unregisterObserver(QMMessageUploadFinished, this, qmmessage_selector(VideoDetailLayer::onUploadFinished));
    messages->unregisterObserver(QMMessageUploadProgress, this, qmmessage_selector(VideoDetailLayer::onUploadProgress));
    messages->unregisterObserver(QMMessageUploadFailed, this, qmmessage_selector(VideoDetailLayer::onUploadFailed));
    messages->unregisterObserver(QMMessageEnterBackground, this, qmmessage_selector(VideoDetailLayer::onEnterBackground));
    messages->unregisterObserver(QMMessageEnterForeground, this, qmmessage_selector(VideoDetailLayer::onEnterForeground));
    // However the screen goes, nothing may call it afterwards.
    clearListeners();
    Layer::onExit();
}

// Withdraws a delegate only where it is still this screen, so a newer screen that has registered
// meanwhile keeps its place. It can run repeatedly, as leave, onExit and the destructor each call
// it.
void VideoDetailLayer::clearListeners()
{
    VideoManager* manager = VideoManager::shared();
    if (manager->getVideoviewDelegate() == this)
        manager->setVideoviewDelegate(nullptr);
    if (manager->getSaveDelegate() == this)
        manager->setSaveDelegate(nullptr);
    if (TQVinDaro::shared()->getDelegate() == this)
        TQVinDaro::shared()->setDelegate(nullptr);
    if (TQWeibo::shared()->getDelegate() == this)
        TQWeibo::shared()->setDelegate(nullptr);
    if (QMShare::shared()->getshareDelegate() == this)
        QMShare::shared()->setshareDelegate(nullptr);
    if (m_player)
        m_player->addEventListener(nullptr);
}

// Centres the player on the same point as the still, so that one can replace the other without a
// jump. m_videoWidth and m_videoHeight must be set by onEnter before this. On failure m_player
// stays null, which the other methods take as having no player.
void VideoDetailLayer::createPlayer()
{
    const Size win = Director::getInstance()->getWinSize();
    m_player = VideoPlayer::create();
    if (!m_player)
        return;
    m_player->setAnchorPoint(Point(0.5f, 0.5f));
    m_player->setPosition(Point(win.width / 2, m_barHeight + (win.height - m_barHeight) / 2));
    m_player->setContentSize(Size(m_videoWidth, m_videoHeight));
    addChild(m_player, 1);
}

void VideoDetailLayer::removePlayer()
{
    if (!m_player)
        return;
    // The listener goes first, so no player event reaches the screen during removal. The pointer
    // is cleared afterwards because the parent may have held the last reference.
    m_player->addEventListener(nullptr);
    m_player->removeFromParentAndCleanup(true);
    m_player = nullptr;
}

// Runs each frame until the video is ready. The player is tried once, at kStartFrame, and not
// again if creation fails. Setup then needs both more than kPrepareFrame frames and the view's
// report, so an early report waits for the count and a late one is waited for.
void VideoDetailLayer::delayUpdate(float)
{
    ++m_frameCounter;
    if (m_frameCounter >= kStartFrame && !m_playerCreated) {
        createPlayer();
        m_playerCreated = true;
    }
    if (m_frameCounter > kPrepareFrame && m_viewCreated) {
        unschedule(schedule_selector(VideoDetailLayer::delayUpdate));
        m_viewCreated = false;
        if (m_table) {
            // The old table is removed before initVideoInfo makes a new one, and with it the
            // chosen clip, so playback begins with the whole video.
            m_currentClip = -1;
            m_table->removeFromParentAndCleanup(true);
            m_table = nullptr;
        }
        initVideoInfo();
    }
}

void VideoDetailLayer::onCreateVideoviewSuccess()
{
    // Only leaves a flag; the next delayUpdate does the work, which keeps the building of nodes
    // out of the view's callback.
    m_viewCreated = true;
}

// Starts playback and builds what depends on the video file. It can run again after the view was
// lost, so earlier parts are replaced. Without a player it returns at once, and the share and save
// buttons stay hidden.
void VideoDetailLayer::initVideoInfo()
{
    if (!m_player)
        return;
    const Size win = Director::getInstance()->getWinSize();
    m_player->setFileName(m_videoPath);
    m_player->play();

    if (m_wholeMenu) {
        m_wholeMenu->removeFromParentAndCleanup(true);
        m_wholeMenu = nullptr;
        m_wholeFrame = nullptr;
    }
    if (Sprite* picture = spriteOf(m_player->captureImageAtTime(0))) {
        auto* item = MenuItemSprite::create(picture, nullptr, nullptr, this,
                                            menu_selector(VideoDetailLayer::onClickWholeVideo));
        // Fits the first frame to the bar: with a bar of 210 a 640 by 360 picture is scaled by
        // 0.5, and the selection frame gets the same 320 by 180.
        const float scale = (m_barHeight - 30) / picture->getContentSize().height;
        item->setScale(scale);
        item->setAnchorPoint(Point(0, 0));
        item->setPosition(Point(15, 10));
        m_wholeMenu = Menu::create(item, nullptr);
        m_wholeMenu->setPosition(Point::ZERO);
        addChild(m_wholeMenu, 2);
        m_wholeFrame = Scale9Sprite::create("res/image/videoPreviewSelect.png");
        if (m_wholeFrame) {
            m_wholeFrame->setAnchorPoint(Point(0, 0));
            m_wholeFrame->setPreferredSize(Size(picture->getContentSize().width * scale, m_barHeight - 30));
            m_wholeFrame->setPosition(Point(15, 10));
            m_wholeFrame->setVisible(m_currentClip < 0);
            addChild(m_wholeFrame, 3);
        }
    }

    m_wordTimes.clear();
    if (!m_videoTimeFilePath.empty()) {
        if (QMData* times = QMDataLoadFromFile(m_videoTimeFilePath)) {
            if (times->m_type == QMDataTypeArray)
                for (int i = 0; i < times->size(); ++i) {
                    // An entry that isn't a number is kept as NAN and not skipped, so positions in
                    // m_wordTimes still match the positions in the file and in m_clips.
                    const QMData* value = (*times)[i];
                    m_wordTimes.push_back(value && value->m_type == QMDataTypeNumber ? value->m_double : NAN);
                }
            times->release();
        }
    }
    if (!m_wordTimes.empty()) {
        // Narrows the strip on small windows while keeping it centred under the video, since the
        // offset is half of what the width loses. At 1136 it has the video's full width; at 1024
        // shrink is about 0.099, which takes 39 off the width and moves the left edge by 20.
        const float shrink = 1 - win.width / 1136;
        const float width = m_videoWidth - shrink * 400;
        const Point at((win.width - m_videoWidth) / 2 + shrink * 200, 0);
        if (Scale9Sprite* strip = Scale9Sprite::create("res/image/videoPreviewBg.png")) {
            strip->setAnchorPoint(Point(0, 0));
            strip->setPreferredSize(Size(width, m_barHeight - 10));
            strip->setPosition(at);
            addChild(strip, 1);
        }
        m_table = TableView::create(this, Size(width, 200));
        if (m_table) {
            m_table->setDirection(ScrollView::Direction::Horizontal);
            m_table->setTouchPriority(kScreenPriority);
            m_table->setPosition(at);
            m_table->setDelegate(this);
            addChild(m_table, 2);
            // The table asks back for count and cells, so m_wordTimes has to be filled before
            // this.
            m_table->reloadData();
        }
        // One empty entry per word lets a clip's data be found by the word's index. A vector that
        // already has entries is left as it is.
        if (m_clips->empty())
            m_clips->resize(m_wordTimes.size());
    }

    if (m_shareMenu)
        m_shareMenu->setVisible(true);
    if (m_saveMenu)
        m_saveMenu->setVisible(m_isShowSaveBtn);
    // Uses the same limit as onCommShareSuccess, so the tip shows just as long as a share still
    // earns pills.
    if (Node* tip = getChildByTag(kShareTipTag))
        tip->setVisible(MissionManager::getInstance()->getSharedNum() <= 2);
    if (Node* tip = getChildByTag(kSaveTipTag))
        tip->setVisible(m_isShowSaveBtn);
}

// The start time serves as the file name, so the same word finds its picture again: 2.5 seconds
// gives "2.500000.png" in this screen's preview folder.
std::string VideoDetailLayer::thumbnailPath(float seconds) const
{
    return FileUtils::getInstance()->getWritablePath() + m_previewImageCachePath + QMStringFromFormat("%04f", seconds)
        + ".png";
}

// Captures a frame once and reads it from the preview folder afterwards, which spares the player a
// capture each time a cell scrolls back in. Null means there is no picture yet, and the cell keeps
// its loading text.
Sprite* VideoDetailLayer::thumbnailSprite(float seconds)
{
    const std::string path = thumbnailPath(seconds);
    if (FileUtils::getInstance()->isFileExist(path))
        return Sprite::create(path);
    Image* picture = m_player ? m_player->captureImageAtTime(seconds) : nullptr;
    if (!picture)
        return nullptr;
    picture->saveToFile(path, false);
    return spriteOf(picture);
}

Size VideoDetailLayer::cellSizeForTable(TableView*)
{
    // A quarter of the video's width per cell, so about four clips fit next to each other.
    return Size(m_videoWidth / 4, 170);
}

unsigned VideoDetailLayer::numberOfCellsInTableView(TableView*)
{
    return static_cast<unsigned>(m_wordTimes.size());
}

TableViewCell* VideoDetailLayer::tableCellAtIndex(TableView* table, unsigned idx)
{
    auto* cell = dynamic_cast<VideoImageCell*>(table->dequeueCell());
    if (!cell) {
        cell = VideoImageCell::create(this);
        if (LabelTTF* loading = LabelTTF::create("加载中", "", 25)) {
            loading->setPosition(Point(90, 65));
            cell->addChild(loading, 1, kLoadingTag);
        }
    }
    const float t = idx < m_wordTimes.size() ? static_cast<float>(m_wordTimes[idx]) : 0;
    // A reused cell still carries another word's picture, so that goes first. The loading text is
    // removed only once a new picture is there.
    cell->removeChildByTag(kThumbnailTag);
    if (Sprite* picture = thumbnailSprite(t)) {
        picture->setScale((m_barHeight - 30) / picture->getContentSize().height);
        picture->setPosition(Point(90, 65));
        cell->addChild(picture, 1, kThumbnailTag);
        cell->removeChildByTag(kLoadingTag);
    }
    cell->setImageIndex(t);
    // A reused cell may also carry the selection frame of the word it showed before. It is hidden
    // for other words and brought back when the chosen word's cell is built again.
    if (static_cast<int>(idx) == m_currentClip)
        moveSelection(cell);
    else if (Node* frame = cell->getChildByTag(kSelectionTag))
        frame->setVisible(false);
    return cell;
}

// There is a single frame for the whole table, moved from cell to cell, so two clips can't appear
// selected at once. It is created on first use and changes parent only if the cell is a different
// one.
void VideoDetailLayer::moveSelection(Node* cell)
{
    if (!m_cellFrame) {
        m_cellFrame = Scale9Sprite::create("res/image/videoPreviewSelect.png");
        if (!m_cellFrame)
            return;
        m_cellFrame->setPreferredSize(Size(m_previewImageWidth, m_previewImageHeight));
    }
    if (m_cellFrame->getParent() != cell) {
        m_cellFrame->removeFromParentAndCleanup(false);
        m_cellFrame->setPosition(Point(89, 65));
        cell->addChild(m_cellFrame, 2, kSelectionTag);
    }
    m_cellFrame->setVisible(true);
}

void VideoDetailLayer::tableCellTouched(TableView*, TableViewCell* cell)
{
    const unsigned i = cell->getIdx();
    if (i >= m_wordTimes.size() || !m_player)
        return;
    const float t = static_cast<float>(m_wordTimes[i]);
    m_player->setVisible(true);
    m_player->seekTo(t);
    m_player->play();
    // A timer left from the previous clip would pause the new one in the middle, so it is
    // cancelled before the next is set.
    unschedule(schedule_selector(VideoDetailLayer::pauseClip));
    // A clip ends where the next word starts: with times 2, 5.5 and 9, touching the first plays
    // from 2 and pauses after 3.5 seconds. The last word, or one followed by NAN, gets no timer
    // and plays on.
    if (i + 1 < m_wordTimes.size() && !std::isnan(m_wordTimes[i + 1]))
        scheduleOnce(schedule_selector(VideoDetailLayer::pauseClip), static_cast<float>(m_wordTimes[i + 1]) - t);
    moveSelection(cell);
    m_currentClip = static_cast<int>(i);
    if (m_wholeFrame)
        m_wholeFrame->setVisible(false);
}

void VideoDetailLayer::pauseClip(float)
{
    if (m_player)
        m_player->pause();
}

void VideoDetailLayer::onClickWholeVideo(Ref*)
{
    m_currentClip = -1;
    // Without this, the timer of a clip chosen earlier would pause the whole video.
    unschedule(schedule_selector(VideoDetailLayer::pauseClip));
    if (m_cellFrame)
        m_cellFrame->setVisible(false);
    if (m_wholeFrame)
        m_wholeFrame->setVisible(true);
    if (m_player) {
        m_player->setVisible(true);
        m_player->seekTo(0);
        m_player->play();
    }
}

// Swaps the player for a picture of the current moment. The frame is written to the still's file,
// loaded into m_still and uncovered by hiding the player.
void VideoDetailLayer::videoPause()
{
    if (!m_player)
        return;
    const double now = m_player->currentPlaybackTime();
    // A playing video is captured where it is; otherwise the capture goes back one second, but not
    // below 0.1. Stopped at 8 it takes 7, and at 0.5 it takes 0.1.
    const float at = static_cast<float>(m_player->isPlaying() ? now : std::max(0.1, now - 1));
    Image* picture = m_player->captureImageAtTime(at);
    // An empty or one pixel capture is ignored, and the earlier still remains on show.
    if (picture && picture->getWidth() * picture->getHeight() > 1) {
        const std::string path = VideoManager::videoImgPath();
        picture->saveToFile(path, false);
        // The cache would otherwise return the previous picture, because the path never changes.
        TextureCache::getInstance()->removeTextureForKey(path);
        if (Texture2D* texture = TextureCache::getInstance()->addImage(path)) {
            m_still->setTexture(texture);
            m_still->setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
            m_still->setScale(m_videoWidth / texture->getContentSize().width);
        }
    }
    m_player->setVisible(false);
    m_player->pause();
}

// Undoes videoPause. A player that has stopped altogether is started again from the chosen clip,
// while a paused one carries on from its position.
void VideoDetailLayer::videoResume()
{
    if (!m_player)
        return;
    m_player->setVisible(true);
    if (m_player->getIsStoped())
        restartVideo();
    else
        m_player->resume();
}

void VideoDetailLayer::restartVideo()
{
    if (!m_player)
        return;
    m_player->setVisible(true);
    // The index is checked against the present word list, so a clip number without a matching
    // entry falls back to the start of the video.
    const bool word = m_currentClip >= 0 && static_cast<std::size_t>(m_currentClip) < m_wordTimes.size();
    m_player->seekTo(word ? static_cast<float>(m_wordTimes[static_cast<std::size_t>(m_currentClip)]) : 0);
    m_player->play();
}

void VideoDetailLayer::onEnterBackground(QMMessage*)
{
    videoPause();
}

void VideoDetailLayer::onEnterForeground(QMMessage*)
{
    // A share's outcome is only noted when it arrives and is shown here, when the app comes to the
    // front again. A reward is tested before a failure, and the three flags are cleared together
    // so each outcome is announced once.
    if (m_sharePending) {
        if (m_shareRewarded)
            messageBox(QMStringFromFormat("分享奖励药丸%d！", 10), "分享成功");
        else if (m_shareFailed)
            messageBox("已经分享失败！", "分享失败");
        else
            messageBox("已经分享成功！", "分享成功");
        m_sharePending = m_shareRewarded = m_shareFailed = false;
    }
    if (m_player) {
        if (m_player->getIsViewAlive()) {
            restartVideo();
        } else {
            // The native view did not survive the background, so the player is dropped and
            // delayUpdate goes through the whole start again, including the wait for
            // onCreateVideoviewSuccess.
            removePlayer();
            m_frameCounter = 0;
            m_playerCreated = false;
            m_viewCreated = false;
            VideoManager::shared()->setVideoviewDelegate(this);
            schedule(schedule_selector(VideoDetailLayer::delayUpdate));
        }
    }
    m_shareVideoStatus = false;
}

void VideoDetailLayer::onCommShareSuccess()
{
    m_sharePending = true;
    Analysis::video_detail_share_video_success();
    if (m_currentClip == -1)
        Analysis::video_detail_share_video_success_all();
    else
        Analysis::video_detail_share_video_success_segment();
    MissionManager* missions = MissionManager::getInstance();
    // Shares made while the count is 0, 1 or 2 earn 10 pills each; once it reaches 3 there are no
    // more. Player and missions are both saved, so the pills and the count that limits them stay
    // in step.
    if (missions->getSharedNum() <= 2) {
        Player::shared()->addPills(10);
        Player::shared()->save();
        missions->addSharedNum(1);
        missions->save();
        m_shareRewarded = true;
    }
}

void VideoDetailLayer::onCommShareFail()
{
    m_sharePending = true;
    m_shareFailed = true;
}

void VideoDetailLayer::setMenusEnabled(bool enabled)
{
    // Menus that were not built, or not yet, are null and passed over. The clip table is not among
    // them and keeps taking touches.
    for (Menu* menu : {m_backMenu, m_saveMenu, m_shareMenu, m_wholeMenu})
        if (menu)
            menu->setTouchEnabled(enabled);
}

void VideoDetailLayer::removeSavingLayer()
{
    removeChildByTag(kSavingTag);
}

void VideoDetailLayer::onSave(Ref*)
{
    // The tip is removed for good, not hidden; initVideoInfo looks it up by tag and copes with its
    // absence.
    removeChildByTag(kSaveTipTag);
    QMSound::shared()->playEffect(kButtonSound);
    Analysis::video_detail_save_video();
    // Pausing first leaves the still picture behind the saving panel. The menus are then locked,
    // so save, share and back can't be tapped while the save runs.
    videoPause();
    setMenusEnabled(false);
    if (m_saveItem)
        m_saveItem->setEnabled(false);

    const Size win = Director::getInstance()->getWinSize();
    Layer* saving = Layer::create();
    if (Scale9Sprite* panel = Scale9Sprite::create("res/image/videoPreviewBg.png")) {
        const Size size(0.3f * win.width, 0.3f * win.height);
        panel->setPreferredSize(size);
        panel->setPosition(Point(win.width / 2, win.height / 2));
        panel->setOpacity(200);
        saving->addChild(panel);
        if (LabelTTF* text = LabelTTF::create("视频保存中...", "黑体", 40)) {
            text->setPosition(Point(size.width / 2, size.height / 2 - 30));
            panel->addChild(text);
        }
        if (Sprite* pill = Sprite::create("res/image/result_pill.png")) {
            pill->setPosition(Point(size.width / 2, size.height / 2 + 35));
            pill->runAction(RepeatForever::create(RotateBy::create(1, 180)));
            panel->addChild(pill);
        }
    }
    // The tag is the only handle on the panel: removeSavingLayer finds it that way from each of
    // the outcomes.
    addChild(saving, 10, kSavingTag);

    if (CaptureManager::shared()->getIsCaptureAvailable()) {
        // Registered before save is called, so an answer that comes during the call still finds
        // its receiver.
        VideoManager::shared()->setSaveDelegate(this);
        QMSound::shared()->playEffect(kClickSound);
        VideoManager::shared()->save();
        return;
    }
    messageBox("亲，你没有可以保存的视频哦~", "通知");
    // With nothing to save no answer will come, so the panel, the menu lock and the pause are
    // undone right here.
    removeSavingLayer();
    setMenusEnabled(true);
    if (m_saveItem)
        m_saveItem->setEnabled(true);
    videoResume();
}

void VideoDetailLayer::onSaveFinishMessage(QMMessage*)
{
    onSaveFinish("");
}

void VideoDetailLayer::onSaveFailMessage(QMMessage*)
{
    onSaveFail();
}

// Ends a successful save: releases the delegate, restores the screen, tells the opener the path
// and writes the video's record. A null path is treated as empty.
void VideoDetailLayer::onSaveFinish(const char* path)
{
    if (VideoManager::shared()->getSaveDelegate() == this)
        VideoManager::shared()->setSaveDelegate(nullptr);
    const std::string saved = path ? path : "";
    m_videoHasSaved = true;
    videoResume();
    setMenusEnabled(true);
    removeSavingLayer();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the additions. A tm_year of 100 with
    // tm_mon 2, day 5 and hour 9 gives "2000-03-05-09".
    const std::string date = QMStringFromFormat("%d-%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                                                local.tm_mday, local.tm_hour);
    messageBox("游戏视频已保存至手机照片库", "保存成功");
    m_videoUrlTemp = saved;
    if (m_delegate)
        m_delegate->setSaveVideoInfo(saved);
    VideoInfo record;
    record.channel = PlayRound::shared()->getChannel();
    record.date = date;
    record.videoUrl = saved;
    record.shareUrl = m_wholeVideoUrl;
    record.hasUpload = m_videoUploaded;
    record.hasShared = false;
    record.iCorrectCnt = m_shareCorrectNum;
    record.hasOpened = false;
    // Clips without an address are written too, as empty strings, so that the list's positions
    // still match the words.
    for (const SliceVideoInfo& clip : *m_clips)
        record.sliceUrl->push_back(clip.url);
    if (!Player::shared()->saveVideoInfo(record))
        log("video detail: the saved video's record was not written");
    // Completes a back that was answered with a wish to save. It stands last because leave takes
    // the screen down, and the record has to be written by then.
    if (m_hasClickBack)
        leave();
}

void VideoDetailLayer::onSaveFail()
{
    if (VideoManager::shared()->getSaveDelegate() == this)
        VideoManager::shared()->setSaveDelegate(nullptr);
    messageBox("保存失败", "存储空间不足，去腾出点容量吧");
    // The next back then leaves without asking again, so a player whose storage is full isn't held
    // on this screen.
    m_confirmSaveVideo = false;
    // A back that waited for this save stays on the screen.
    m_hasClickBack = false;
    removeSavingLayer();
    setMenusEnabled(true);
    videoResume();
}

// Asks first when the video is unsaved and asking is still wanted. The flag set at the top
// outlives the question: if the player chooses to save, onSaveFinish reads it and leaves.
void VideoDetailLayer::onBack(Ref*)
{
    m_hasClickBack = true;
    QMSound::shared()->playEffect(kButtonSound);
    if (!m_videoHasSaved && m_confirmSaveVideo) {
        QMAlert("视频未保存", "是否存视频,为了保留您美好的回忆", "是", "否", this,
                qmalert_selector(VideoDetailLayer::onBackAlert));
        return;
    }
    leave();
}

void VideoDetailLayer::onBackAlert(bool save)
{
    // Saving doesn't leave by itself; onSaveFinish does that when the save has succeeded, and
    // onSaveFail calls the back off.
    if (save) {
        onSave(nullptr);
        return;
    }
    leave();
}

// Takes the player and the delegates down before handing over, so that no callback reaches the
// screen while the opener is removing it.
void VideoDetailLayer::leave()
{
    removePlayer();
    clearListeners();
    isBack = true;
    // delayUpdate may still be waiting for the view; left scheduled, it could create a new player
    // on a screen that is going away.
    unschedule(schedule_selector(VideoDetailLayer::delayUpdate));
    // The opener removes the screen inside this call; without one the
    // screen must not strand the player on a dead screen. Either way it is
    // inside its own button's handler: it stays until the frame ends.
    retain();
    autorelease();
    if (m_delegate)
        m_delegate->onBackParentLayer();
    else
        removeFromParentAndCleanup(true);
}
