/*
 * Shows the player's recorded videos as a row of tiles and leads a chosen one into playback or
 * sharing. init loads the saved records and asks VideoManager for the thumbnails; when these are
 * written, onWriteImagesFinish joins files to records and builds the tiles. Playing goes through a
 * temporary video to the detail screen, while sharing goes from channel picker to upload, progress
 * popup and share service. m_curIndex carries the choice across these asynchronous steps, so it
 * must be set before a step starts. Changes to a record go to both the saved JSON file and
 * m_videoImages.
 */
#include "screens/videos/MemoryLayer.h"

#include "screens/videos/MemoryDetailHandOver.h"
#include "screens/videos/VideoNode.h"

#include "round/result/ProgressLayer.h"
#include "round/result/SelectChannelLayer.h"
#include "round/result/ShareManager.h"

#include "ui/PageLayer.h"

#include "video/VideoManager.h"

#include "game/Analyse.h"
#include "game/Analysis.h"
#include "game/JsonText.h"
#include "game/PlayRound.h"
#include "game/Player.h"
#include "game/TQVinDaro.h"
#include "game/TQWeibo.h"

#include "framework/QMAd.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessage.h"
#include "framework/QMMessageManager.h"
#include "framework/QMShare.h"
#include "framework/QMSound.h"
#include "framework/QMUmeng.h"

#include "utils/FileFunctions.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <strings.h>
#include <sys/stat.h>

using namespace engine;

namespace {
constexpr const char* kButtonEffect = "res/sound/Button.mp3";
constexpr const char* kMusic = "res/sound/bg/Channels Bg.m4a";
// The ids under which onEnter registers the three upload handlers and onExit takes them back.
constexpr int kMessageUploadFinish = 0;
constexpr int kMessageUploadProgress = 1;
constexpr int kMessageUploadFail = 2;

// For index 2 this gives VideoMemoryTemp/videoImage_2.png under the writable path; init makes sure
// that the folder exists.
std::string thumbnailPath(int index)
{
    return FileUtils::getInstance()->getWritablePath() + "VideoMemoryTemp/videoImage_" + std::to_string(index) +
           ".png";
}

// Makes a new sprite on each call, because a node can have only one parent and the button states
// cannot share one. Returns null when the picture does not load.
Sprite* tinted(const char* file, const Color3B& tint)
{
    Sprite* sprite = Sprite::create(file);
    if (sprite)
        sprite->setColor(tint);
    return sprite;
}

std::tm localNow()
{
    // The clock counts milliseconds and time_t seconds. localtime_r fills the caller's own struct,
    // so no static buffer is shared with other code.
    std::time_t seconds = static_cast<std::time_t>(Director::getInstance()->getWallClockMs() / 1000);
    std::tm now{};
    localtime_r(&seconds, &now);
    return now;
}

// The endless two-frame "no video" line on a picture.
void addNoVideoAnimation(Sprite* picture)
{
    Sprite* info = Sprite::create("res/image/memory_novideo_info1.png");
    if (!info)
        return;
    Array* frames = Array::create();
    frames->addObject(info->displayFrame());
    // If only the second picture is missing, the animation still runs with one frame; without the
    // first there is none at all.
    if (Sprite* second = Sprite::create("res/image/memory_novideo_info2.png"))
        frames->addObject(second->displayFrame());
    Size holder = picture->getContentSize();
    // The line is a child of the picture, so its place is counted from the picture's corner:
    // centred, 10 below the middle.
    info->setPosition(Point(holder.width / 2, holder.height / 2 - 10));
    picture->addChild(info);
    info->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))));
}

// Whole decimal digits from `at`; false when there are none.
bool readNumber(const std::string& text, std::size_t& at, int& out)
{
    std::size_t start = at;
    long value = 0;
    // Stops after nine digits, so the largest value, 999999999, still fits an int. A tenth digit
    // stays unread, and getVideoDate then finds it where it expects a dash. The cast matters
    // because isdigit is undefined for negative char values, such as bytes of UTF-8 text.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 9)
        value = value * 10 + (text[at++] - '0');
    out = static_cast<int>(value);
    return at > start;
}
} // namespace

// Two-step creation: a failed init deletes the half-built layer and gives null. On success the
// layer is autoreleased, so the caller must add it to a parent or retain it.
MemoryLayer* MemoryLayer::create()
{
    auto* layer = new MemoryLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MemoryLayer::~MemoryLayer() { clearListeners(); }

// Resets a delegate only if it still points here, so a registration made later by another screen
// survives. QMShare is fetched with peek, which may give null, and is then skipped.
void MemoryLayer::clearListeners()
{
    // Results arriving after the screen went must not reach it.
    if (TQVinDaro::shared()->getDelegate() == this)
        TQVinDaro::shared()->setDelegate(nullptr);
    if (TQWeibo::shared()->getDelegate() == this)
        TQWeibo::shared()->setDelegate(nullptr);
    if (QMShare* share = QMShare::peek(); share && share->getshareDelegate() == this)
        share->setshareDelegate(nullptr);
    if (VideoManager::shared()->getDelegate() == this)
        VideoManager::shared()->setDelegate(nullptr);
}

// Any false return makes create delete the layer, so the background and the thumbnail folder are
// required, while the back button, front picture and placeholder are optional.
bool MemoryLayer::init()
{
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    m_targetObj = nullptr;
    m_callFunc = nullptr;

    Scale9Sprite* background = Scale9Sprite::create("res/image/memory_bg.png");
    if (!background)
        return false;
    background->setPreferredSize(win);
    background->setPosition(Point(win.width / 2, win.height / 2));
    addChild(background, 0);
    m_background = background;
    Size size = background->getContentSize();

    Sprite* back = Sprite::create("res/image/memory_back_btn.png");
    if (back) {
        MenuItemSprite* item = MenuItemSprite::create(back, tinted("res/image/memory_back_btn.png", Color3B(150, 150, 150)),
                                                      this, menu_selector(MemoryLayer::onClickBtn));
        item->setTag(kBackTag);
        Size button = item->getContentSize();
        Menu* menu = Menu::create(item, nullptr);
        // The background is stretched to the window, so the first term is zero: a button 60 wide
        // gets its centre at x = 30 + 10 = 40, leaving a margin of 10.
        menu->setPosition(Point((size.width - win.width) / 2 + button.width / 2 + 10, win.height - button.height / 2 - 10));
        background->addChild(menu, 1);
    }
    if (Sprite* front = Sprite::create("res/image/memory_fbg.png")) {
        front->setAnchorPoint(Point(0.5f, 0));
        front->setPosition(Point(size.width / 2, 0));
        background->addChild(front);
    }
    if (Sprite* placeholder = Sprite::create("res/image/memory_video_pre.png")) {
        placeholder->setPosition(Point(win.width / 2, win.height / 2 + 15));
        // The tag is how onWriteImagesFinish finds this picture again and removes it.
        placeholder->setTag(kPlaceholderTag);
        addChild(placeholder);
        addNoVideoAnimation(placeholder);
    }
    // Claims every touch its own controls leave.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    QMSound::shared()->stopMusic();

    std::string thumbnails = FileUtils::getInstance()->getWritablePath() + "VideoMemoryTemp/";
    struct stat info{};
    if (::stat(thumbnails.c_str(), &info) != 0 && !utils::createDirectory(thumbnails))
        return false;
    // Asked a second time because a plain file of the same name passes the first check; only a
    // real directory will do.
    if (::stat(thumbnails.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;

    // The list has to be generated before it is fetched. VideoManager is started last, so that its
    // answer finds m_records already set.
    Player::shared()->generateVideoInfoVec();
    m_records = Player::shared()->getVideoInfo();
    VideoManager::shared()->initMemoryVideoAndImageWithDelegate(this);
    setKeypadEnabled(true);
    return true;
}

// Takes today from the director's clock; the other overload gets the day as an argument, so its
// result depends on its inputs alone.
std::string MemoryLayer::getVideoDate(const std::string& text) { return getVideoDate(text, localNow()); }

std::string MemoryLayer::getVideoDate(const std::string& text, const std::tm& now)
{
    // Three numbers, year-month-day; anything shorter or other is no date.
    std::size_t at = 0;
    int year = 0, month = 0, day = 0;
    // The length test stands before each text[at++], so a short string never gets read past its
    // end. Whatever follows the day is ignored: "2014-05-06 10:30" reads as 6 May 2014.
    if (!readNumber(text, at, year) || at >= text.size() || text[at++] != '-' || !readNumber(text, at, month) ||
        at >= text.size() || text[at++] != '-' || !readNumber(text, at, day))
        return {};
    // tm_year counts from 1900 and tm_mon from 0. With today 2014-05-06, "2013-12-31" keeps its
    // year, "2014-04-03" becomes 04月03日, "2014-05-05" becomes 昨天 and "2014-05-06" becomes 今天.
    int nowYear = now.tm_year + 1900;
    int nowMonth = now.tm_mon + 1;
    if (year != nowYear)
        return QMFormat("%d年%02d月%02d日", year, month, day);
    if (month != nowMonth)
        return QMFormat("%02d月%02d日", month, day);
    if (day == now.tm_mday)
        return "今天";
    if (day == now.tm_mday - 1)
        return "昨天";
    return QMFormat("%02d月%02d日", month, day);
}

// Rebuilds m_videoImages by matching the paths VideoManager holds against the saved records, then
// makes a tile from each entry. A file without a record, or a record without a file, gets no
// entry.
void MemoryLayer::onWriteImagesFinish()
{
    removeChildByTag(kPlaceholderTag, true);
    Size win = Director::getInstance()->getWinSize();
    VideoManager* videos = VideoManager::shared();
    m_videoImages.clear();
    for (int i = 0; i < videos->getCurVideoNums(); ++i) {
        const char* path = videos->getUrl(i);
        if (!path || !m_records)
            continue;
        // The search goes on after a match, so two records with the same path give two entries
        // that share one thumbnail.
        for (const VideoInfo& record : *m_records) {
            if (record.videoUrl != path)
                continue;
            VideoImage joined;
            joined.channel = record.channel;
            joined.date = record.date;
            joined.videoUrl = record.videoUrl;
            // The thumbnail goes by VideoManager's number i, not by the position in m_videoImages.
            // If video 0 has no record, video 1 becomes entry 0 but keeps videoImage_1.png.
            joined.imageUrl = thumbnailPath(i);
            joined.shareUrl = record.shareUrl;
            joined.hasUpload = record.hasUpload;
            joined.iCorrectCnt = record.iCorrectCnt;
            joined.videoTimeFilePath = record.videoTimeFilePath;
            joined.hasOpened = record.hasOpened;
            if (record.sliceUrl)
                for (const std::string& url : *record.sliceUrl)
                    joined.sliceVideoInfo->push_back(SliceVideoInfo{false, url});
            m_videoImages.push_back(joined);
        }
    }

    Layer* container = Layer::create();
    // Half a window for each entry: three entries in a window 960 wide make a container of 1440.
    container->setContentSize(Size(win.width / 2 * static_cast<float>(m_videoImages.size()), win.height));
    m_tiles = Array::create();
    for (std::size_t k = 0; k < m_videoImages.size(); ++k) {
        Sprite* tile = makeTile(m_videoImages[k], static_cast<int>(k));
        // An entry whose thumbnail does not load gets no tile but keeps its number, so the tags of
        // later tiles still point at the right entry of m_videoImages.
        if (!tile)
            continue;
        container->addChild(tile);
        m_tiles->addObject(tile);
    }

    if (Sprite* picture = Sprite::create("res/image/memory_video_pre.png")) {
        picture->setPosition(Point(win.width / 2, win.height / 2 + 15));
        addChild(picture);
        // With no tiles the method ends here, before the page layer and share button are built.
        // That is why the other methods test m_pageLayer and m_shareItem for null.
        if (m_tiles->count() == 0) {
            Analysis::memoirs_no_video();
            addNoVideoAnimation(picture);
            return;
        }
    } else if (m_tiles->count() == 0) {
        Analysis::memoirs_no_video();
        return;
    }

    Analysis::memoirs_has_video();
    m_pageLayer = PageLayer::createWithArray(win, m_tiles.get(), nullptr);
    m_pageLayer->setIsPageView(false);
    m_pageLayer->setPageLayerDelegate(this);
    // The page width equals the tile spacing in makeTile and the share of one entry in the
    // container's width; the three must change together.
    m_pageLayer->setPageWidth(win.width / 2);
    m_pageLayer->setDirection(ScrollPageViewDirectionHorizontal);
    m_pageLayer->setContainer(container);
    // Asked before this screen, which swallows what its controls leave.
    m_pageLayer->setTouchPriority(kTouchPriority);
    addChild(m_pageLayer, 0);

    Sprite* share = Sprite::create("res/image/memory_share_btn.png");
    if (share) {
        // The three sprites are the normal, pressed and disabled looks; the disabled one appears
        // when setObjectStatus gets false.
        m_shareItem = MenuItemSprite::create(share, tinted("res/image/memory_share_btn.png", Color3B(200, 200, 200)),
                                             tinted("res/image/memory_share_btn.png", Color3B(160, 160, 160)), this,
                                             menu_selector(MemoryLayer::onClickBtn));
        m_shareItem->setTag(kShareTag);
        m_shareMenu = Menu::create(m_shareItem, nullptr);
        m_shareMenu->setPosition(Point(win.width / 2, 50));
        m_shareMenu->setVisible(false);
        addChild(m_shareMenu);
    }
    m_uploadProgressBg = Sprite::create("res/image/tp_upload_progress_bg.png");
    if (m_uploadProgressBg) {
        m_uploadProgressBg->setScale(0.8f);
        m_uploadProgressBg->setVisible(false);
        addChild(m_uploadProgressBg, 1);
        if (Sprite* bar = Sprite::create("res/image/tp_upload_progress_bar.png")) {
            m_uploadProgressBar = ProgressTimer::create(bar);
            m_uploadProgressBar->setType(ProgressTimer::Type::Bar);
            // A midpoint at x 0 with change only along x makes the bar grow from its left edge to
            // the right at full height.
            m_uploadProgressBar->setMidpoint(Point(0, 0));
            m_uploadProgressBar->setBarChangeRate(Point(1, 0));
            m_uploadProgressBar->setPercentage(0);
            Size size = m_uploadProgressBg->getContentSize();
            m_uploadProgressBar->setPosition(Point(size.width / 2, size.height / 2));
            m_uploadProgressBg->addChild(m_uploadProgressBar);
        }
    }
}

// Builds one tile: the cropped thumbnail with the frame, date plate, shade, "new" mark and play
// button as its descendants. Only the thumbnail is required; the other pictures are left out if
// they do not load.
Sprite* MemoryLayer::makeTile(const VideoImage& record, int index)
{
    Size win = Director::getInstance()->getWinSize();
    // Cuts an area of 156 by 120 out of the thumbnail, which also becomes the tile's content size
    // for the layout below.
    Sprite* tile = Sprite::create(record.imageUrl, Rect(0, 40, 156, 120));
    if (!tile)
        return nullptr;
    // In a window 960 wide, tile 0 sits at x = 480, tile 1 at 960 and tile 2 at 1440. The tag is
    // the entry's index in m_videoImages, on which showNewMarks relies.
    tile->setPosition(Point(win.width / 2 + static_cast<float>(index) * win.width / 2, win.height / 2));
    tile->setTag(index);
    Size size = tile->getContentSize();

    Scale9Sprite* frame = Scale9Sprite::create("res/image/memory_sp_pre.png");
    if (frame) {
        Size own = frame->getContentSize();
        frame->setTag(kFrameTag);
        // The small extra makes the frame slightly overlap the picture's edges: a frame 312 wide
        // gets 156 / 312 + 0.005 = 0.505 and covers 157.56 instead of 156.
        frame->setScaleX(size.width / own.width + 0.005f);
        frame->setScaleY(size.height / own.height + 0.005f);
        frame->setPosition(Point(size.width / 2, size.height / 2));
        tile->addChild(frame, 1);
        ClippingNode* clip = ClippingNode::create(frame);
        clip->setInverted(true);
        clip->setAlphaThreshold(0);
        tile->addChild(clip);

        if (Scale9Sprite* plate = Scale9Sprite::create("res/image/memory_date_bg.png")) {
            LabelTTF* label = LabelTTF::create(getVideoDate(record.date), "黑体", 40);
            label->setFontFillColor(Color3B::WHITE);
            Size text = label->getContentSize();
            // Leaves 40 on both sides of the text, so a label 120 wide gets a plate of 200; the
            // height stays that of the picture.
            plate->setPreferredSize(Size(text.width + 80, plate->getContentSize().height));
            Size plateSize = plate->getContentSize();
            label->setPosition(Point(plateSize.width / 2, plateSize.height / 2));
            plate->addChild(label);
            // Children of the frame are scaled along with it, so they are placed by its unscaled
            // size, own, and not by the tile's size.
            plate->setPosition(Point(own.width / 2, own.height * 0.9f));
            frame->addChild(plate, 10);
        }
        LayerColor* shade = LayerColor::create(Color4B(50, 50, 50, 255), own.width, own.height);
        // Lies above the date plate too, since its z-order 100 beats the plate's 10.
        shade->setTag(kShadeTag);
        frame->addChild(shade, 100);
    }
    if (Sprite* mark = Sprite::create("res/image/memory_new.png")) {
        mark->setPosition(Point(0, size.height));
        mark->setTag(kNewTag);
        // Shown for a video not opened yet; showNewMarks finds the mark by its tag and hides it
        // once the video has been played.
        mark->setVisible(!record.hasOpened);
        tile->addChild(mark, 100);
    }
    if (MenuItemImage* play = MenuItemImage::create("res/image/videoPlayBtn.png", "res/image/videoPlayBtn.png", this,
                                                    menu_selector(MemoryLayer::onPlayVideo))) {
        play->setScale(0.5f);
        Menu* menu = Menu::create(play, nullptr);
        menu->setPosition(Point(size.width / 2, size.height / 2));
        tile->addChild(menu);
    }
    return tile;
}

// The share button exists only after tiles were built, so calls before that are ignored.
void MemoryLayer::setObjectStatus(bool settled)
{
    if (m_shareItem)
        m_shareItem->setEnabled(settled);
}

void MemoryLayer::onEnter()
{
    Layer::onEnter();
    QMSound* sound = QMSound::shared();
    sound->stopMusic();
    // The old mute state has to be read before this screen mutes the music; read afterwards, it
    // would always be true and onExit would restore silence.
    m_musicMuteOnEnter = sound->getIsMusicMute();
    sound->setIsMusicMute(true);
    QMMessageManager* bus = QMMessageManager::shared();
    bus->registerObserver(kMessageUploadFinish, this, qmmessage_selector(MemoryLayer::onUploadFinish));
    bus->registerObserver(kMessageUploadProgress, this, qmmessage_selector(MemoryLayer::onUploadProgress));
    bus->registerObserver(kMessageUploadFail, this, qmmessage_selector(MemoryLayer::onUploadFail));
    const char* ad = QMUmeng::shared()->getConfigParam("qmad_3_2");
    // The parameter may be null, and the comparison ignores case, so "ON" counts as well.
    if (ad && strcasecmp(ad, "on") == 0)
        QMAd::shared()->showAd();
}

void MemoryLayer::onExit()
{
    // Undoes onEnter: the same three pairs of id and handler are unregistered, so messages sent
    // later no longer reach this screen.
    QMMessageManager* bus = QMMessageManager::shared();
    bus->unregisterObserver(kMessageUploadFinish, this, qmmessage_selector(MemoryLayer::onUploadFinish));
    bus->unregisterObserver(kMessageUploadProgress, this, qmmessage_selector(MemoryLayer::onUploadProgress));
    bus->unregisterObserver(kMessageUploadFail, this, qmmessage_selector(MemoryLayer::onUploadFail));
    QMSound* sound = QMSound::shared();
    // The earlier mute state comes back before the music starts, so playMusic meets the player's
    // own setting rather than this screen's mute.
    sound->setIsMusicMute(m_musicMuteOnEnter);
    sound->playMusic(kMusic);
    if (VideoManager::shared()->getDelegate() == this)
        VideoManager::shared()->setDelegate(nullptr);
    Layer::onExit();
    // Drops this layer's hold on the tiles; showNewMarks checks for null and does nothing from
    // then on.
    m_tiles = nullptr;
}

void MemoryLayer::keyBackClicked()
{
    setTouchEnabled(false);
    // Removal can release the last reference to this layer, so no member may be touched after it.
    // The back button in onClickBtn returns at once for the same reason.
    removeFromParentAndCleanup(true);
}

// Serves both the back and the share button, told apart by tag. Sharing takes the video that the
// page layer currently reports and waits for a channel in onShareChannelSelect.
void MemoryLayer::onClickBtn(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    if (node->getTag() == kBackTag) {
        AudioEngine::getInstance()->playEffect(kButtonEffect);
        setTouchEnabled(false);
        removeFromParentAndCleanup(true);
        return;
    }
    if (node->getTag() != kShareTag || !m_pageLayer)
        return;
    int index = m_pageLayer->getCurVideoIndex();
    if (index < 0 || index >= static_cast<int>(m_videoImages.size()))
        return;
    // Two copies on purpose: playing another video changes m_curIndex, while m_curUploadingIndex
    // still names the record that onUploadFinish has to update.
    m_curIndex = m_curUploadingIndex = index;
    Size win = Director::getInstance()->getWinSize();
    SelectChannelLayer* picker = SelectChannelLayer::create(false);
    if (!picker)
        return;
    picker->setAnchorPoint(Point(0.5f, 0.5f));
    picker->setPosition(Point(win.width / 2, 150));
    picker->setDelegare(this);
    addChild(picker, kPickerZ);
    m_channelPicker = picker;
}

// The sender is ignored: whichever tile's button was pressed, the video played is the one the page
// layer reports as current.
void MemoryLayer::onPlayVideo(Ref*)
{
    AudioEngine::getInstance()->playEffect(kButtonEffect);
    if (!m_pageLayer)
        return;
    int index = m_pageLayer->getCurVideoIndex();
    if (index < 0 || index >= static_cast<int>(m_videoImages.size()))
        return;
    // Must be set before generateTempVideo, because onSaveTempVideoSuccess looks the record up by
    // it.
    m_curIndex = index;
    VideoImage& record = m_videoImages[static_cast<std::size_t>(index)];
    PlayRound::shared()->setChannel(record.channel);
    VideoManager::shared()->generateTempVideo(record.videoUrl.c_str(), false);

    updateSavedRecords(record.videoUrl, [](Json::Value& saved) {
        // False means nothing changed, which spares rewriting the file when the video had been
        // opened before.
        if (saved["hasOpened"].isBool() && saved["hasOpened"].asBool())
            return false;
        saved["hasOpened"] = true;
        return true;
    });
    // Marks all entries with this path, just as updateSavedRecords changes all saved records with
    // it, so screen and file agree.
    for (VideoImage& joined : m_videoImages)
        if (joined.videoUrl == record.videoUrl)
            joined.hasOpened = true;
    showNewMarks();
}

void MemoryLayer::showNewMarks()
{
    if (!m_tiles)
        return;
    for (std::size_t i = 0; i < m_tiles->count(); ++i) {
        auto* tile = m_tiles->at<Node>(i);
        // The tag is used as an index, so it is checked against the current list first.
        if (!tile || tile->getTag() < 0 || tile->getTag() >= static_cast<int>(m_videoImages.size()))
            continue;
        if (Node* mark = tile->getChildByTag(kNewTag))
            mark->setVisible(!m_videoImages[static_cast<std::size_t>(tile->getTag())].hasOpened);
    }
}

// Reads the whole saved file, lets change edit the records with the given path and writes it back
// only if one of them reports a change. True means the file was written; false covers a failure as
// well as nothing to do.
bool MemoryLayer::updateSavedRecords(const std::string& videoUrl, const std::function<bool(Json::Value&)>& change)
{
    const std::string path = Player::videoInfoFilePath();
    std::string text;
    if (!utils::readFile(path, "rb", text))
        return false;
    Json::Value root;
    // A file that does not parse stays as it is: writing it back would lose
    // every record.
    if (!JsonText::parse(text, root) || !root.isObject())
        return false;
    // A reference into root, so edits to a record land in the text written below. If the key is
    // missing, this adds a null to the copy in memory only, and the array test then ends the call.
    Json::Value& records = root["videoInfo"];
    if (!records.isArray())
        return false;
    bool changed = false;
    for (Json::Value& saved : records)
        if (saved.isObject() && JsonText::stringMember(saved, "videoUrl") == videoUrl)
            changed = change(saved) || changed;
    if (!changed)
        return false;
    return utils::writeFile(path, "wb", JsonText::styled(root));
}

// Continues what onPlayVideo began. An open detail screen blocks a second one, so a repeated
// answer cannot stack two.
void MemoryLayer::onSaveTempVideoSuccess()
{
    if (m_curIndex < 0 || m_curIndex >= static_cast<int>(m_videoImages.size()) || m_detailLayer)
        return;
    const VideoImage& record = m_videoImages[static_cast<std::size_t>(m_curIndex)];
    // Puts the record's address where shareCurrentVideo reads it.
    if (record.isUploaded())
        VideoManager::shared()->setVideoUrl(record.shareUrl);
    PlayRound::shared()->setCurCorrectNum(static_cast<unsigned>(record.iCorrectCnt));
    Node* detail = openMemoryDetail(this, record);
    if (!detail)
        return;
    addChild(detail, kDetailZ);
    // Kept so that onBackParentLayer can remove the screen; while it is set, onUploadFinish leaves
    // the message alone.
    m_detailLayer = detail;
}

void MemoryLayer::onBackParentLayer()
{
    if (!m_detailLayer)
        return;
    m_detailLayer->removeFromParentAndCleanup(true);
    // Back to null, so that the next video can open its detail screen.
    m_detailLayer = nullptr;
}

// --- the share and upload road of the centred video (its button stays hidden) ---

void MemoryLayer::onShareChannelSelect(ShareTag tag)
{
    // No channel chosen: the picker stays and the earlier channel is kept.
    if (tag == ShareTagNone)
        return;
    if (m_channelPicker) {
        m_channelPicker->removeFromParentAndCleanup(true);
        m_channelPicker = nullptr;
    }
    m_shareChannel = tag;
    if (m_curIndex < 0 || m_curIndex >= static_cast<int>(m_videoImages.size()))
        return;
    const VideoImage& record = m_videoImages[static_cast<std::size_t>(m_curIndex)];
    PlayRound::shared()->setChannel(record.channel);
    // A video already uploaded is shared at once. Otherwise Wi-Fi starts the upload directly, and
    // any other network asks first and goes on in onLowNetAlertRespond.
    if (record.isUploaded()) {
        shareCurrentVideo();
        return;
    }
    if (QMIsUsingWifi()) {
        VideoManager::shared()->memoryStartUpload(record.videoUrl.c_str());
        openProgress();
        return;
    }
    QMAlert("您现在是2G/3G网络环境", "现在上传视频会耗费一定流量", "稍后再说", "土豪不怕", this,
            qmalert_selector(MemoryLayer::onLowNetAlertRespond));
}

void MemoryLayer::onLowNetAlertRespond(bool ok)
{
    // A true ok ends here; only false goes on to upload over the mobile network.
    if (ok || m_curIndex < 0 || m_curIndex >= static_cast<int>(m_videoImages.size()))
        return;
    const VideoImage& record = m_videoImages[static_cast<std::size_t>(m_curIndex)];
    openProgress();
    PlayRound::shared()->setChannel(record.channel);
    VideoManager::shared()->memoryStartUpload(record.videoUrl.c_str());
}

// Allows one popup at a time. It also stands for a wanted upload: without it, the progress, finish
// and fail handlers ignore their messages.
void MemoryLayer::openProgress()
{
    if (m_progressLayer)
        return;
    m_progressLayer = ProgressLayer::create();
    if (!m_progressLayer)
        return;
    m_progressLayer->setPercentage(0);
    m_progressLayer->setDelegate(this);
    addChild(m_progressLayer, kPickerZ);
}

void MemoryLayer::shareCurrentVideo()
{
    if (m_curIndex < 0 || m_curIndex >= static_cast<int>(m_videoImages.size()))
        return;
    const VideoImage& record = m_videoImages[static_cast<std::size_t>(m_curIndex)];
    // Registers with all three services before the channel is looked at; clearListeners takes
    // these registrations back when the layer is destroyed.
    TQVinDaro::shared()->setDelegate(this);
    TQWeibo::shared()->setDelegate(this);
    QMShare::shared()->setshareDelegate(this);
    if (m_shareChannel == ShareTagNone)
        return;
    ShareManager* manager = ShareManager::create();
    manager->setCurShareChannel(m_shareChannel);
    manager->shareVideo(VideoManager::shared()->getVideoUrl(), record.imageUrl, record.iCorrectCnt);
}

void MemoryLayer::onCommShareSuccess() { messageBox("视频分享成功", "分享成功"); }

void MemoryLayer::onCommShareFail() { messageBox("分享失败，请再次尝试", "分享失败"); }

void MemoryLayer::onUploadProgress(QMMessage* message)
{
    // The number in the message is used as the percentage as it is. After a cancel the popup is
    // null and late messages are dropped.
    if (m_progressLayer && message)
        m_progressLayer->setPercentage(static_cast<int>(message->getDataAsInteger()));
}

void MemoryLayer::onUploadFinish(QMMessage*)
{
    if (!m_progressLayer || m_detailLayer)
        return;
    ProgressLayer* popup = m_progressLayer;
    if (m_curUploadingIndex >= 0 && m_curUploadingIndex < static_cast<int>(m_videoImages.size())) {
        VideoImage& record = m_videoImages[static_cast<std::size_t>(m_curUploadingIndex)];
        std::string url = VideoManager::shared()->getVideoUrl();
        // Capturing url by reference is fine because the function runs before updateSavedRecords
        // returns. If address and flag are already stored, it reports no change and the file is
        // not written.
        updateSavedRecords(record.videoUrl, [&url](Json::Value& saved) {
            if (JsonText::stringMember(saved, "shareUrl") == url && JsonText::boolMember(saved, "hasUpload"))
                return false;
            saved["shareUrl"] = url;
            saved["hasUpload"] = true;
            return true;
        });
        for (VideoImage& joined : m_videoImages)
            if (joined.videoUrl == record.videoUrl) {
                joined.shareUrl = url;
                joined.hasUpload = true;
            }
    }
    // Sharing waits until the popup has closed. A cancel may remove the popup meanwhile, so it is
    // compared with m_progressLayer before it is removed.
    popup->showOut([this, popup] {
        if (m_progressLayer == popup) {
            popup->removeFromParentAndCleanup(true);
            m_progressLayer = nullptr;
        }
        shareCurrentVideo();
    });
}

// Closes the popup like onUploadFinish but shares nothing and leaves the record unchanged, so the
// video still counts as not uploaded and can be tried again.
void MemoryLayer::onUploadFail(QMMessage*)
{
    if (!m_progressLayer)
        return;
    ProgressLayer* popup = m_progressLayer;
    QMSound::shared()->playEffect("res/sound/Operation Failure.m4a");
    messageBox("服务器泡妞去了，请稍后再试!", "上传失败");
    popup->showOut([this, popup] {
        if (m_progressLayer == popup) {
            popup->removeFromParentAndCleanup(true);
            m_progressLayer = nullptr;
        }
    });
}

void MemoryLayer::progressLayerCancel()
{
    // Clearing the flag lets uploadVideo start again; while it is set, that method returns at
    // once.
    m_uploadRunning = false;
    VideoManager::shared()->stopUpload();
    if (m_progressLayer) {
        m_progressLayer->removeFromParentAndCleanup(true);
        m_progressLayer = nullptr;
    }
}

void MemoryLayer::uploadVideo()
{
    if (m_uploadRunning)
        return;
    Analyse::shared()->startUpload(m_shareChannel, false);
    VideoManager::shared()->upload(VideoManager::videoPath(), false, PlayRound::shared()->getCorrectCnt());
    m_uploadCancelled = false;
    m_uploadRunning = true;
}

// Only closes the popup: the upload itself is not stopped, unlike in progressLayerCancel.
void MemoryLayer::showOutUploadProgress()
{
    if (!m_progressLayer)
        return;
    ProgressLayer* popup = m_progressLayer;
    popup->showOut([this, popup] {
        if (m_progressLayer == popup) {
            popup->removeFromParentAndCleanup(true);
            m_progressLayer = nullptr;
        }
    });
}

// The pointer leads into the entry's own string, so it is good only until m_videoImages is
// rebuilt. Null when there are no pages or the index is out of range.
const char* MemoryLayer::getCurVideoUrl() const
{
    if (!m_pageLayer)
        return nullptr;
    int index = m_pageLayer->getCurVideoIndex();
    if (index < 0 || index >= static_cast<int>(m_videoImages.size()))
        return nullptr;
    return m_videoImages[static_cast<std::size_t>(index)].videoUrl.c_str();
}

// Works on the video last played or picked for sharing, m_curIndex, whereas getCurVideoUrl asks
// the page layer for the one in view.
std::string MemoryLayer::videoImageWithPlayButton()
{
    if (m_curIndex < 0 || m_curIndex >= static_cast<int>(m_videoImages.size()))
        return {};
    return ShareManager::videoImageWithPlayButton(m_videoImages[static_cast<std::size_t>(m_curIndex)].imageUrl);
}

void MemoryLayer::setVideoGrey(Node* item, float value)
{
    auto* tile = item ? dynamic_cast<VideoNode*>(item->getChildByTag(10000)) : nullptr;
    if (!tile)
        return;
    // Past 255 the byte would wrap round; it stays fully grey instead.
    float grey = std::min(255.0f, std::fabs(1 - value) * 450);
    tile->setGreyOpacity(static_cast<std::uint8_t>(grey));
}
