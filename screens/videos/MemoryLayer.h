#pragma once

#include "screens/videos/VideoImage.h"

#include "round/detail/VideoDetailLayerDelegate.h"
#include "round/result/ProgressLayerDelegate.h"
#include "round/result/SelectChannelLayerDelegate.h"
#include "round/result/ShareTag.h"

#include "ui/PageLayerDelegate.h"

#include "video/VideoManagerDelegate.h"

#include "game/TQVinDaroDelegate.h"
#include "game/TQWeiboDelegate.h"
#include "game/VideoInfo.h"

#include "framework/QMShareDelegate.h"

#include "engine/actions/CallFunc.h"
#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
}
namespace Json {
class Value;
}
class PageLayer;
class ProgressLayer;
class QMMessage;
class SelectChannelLayer;

// The video memories: the gallery's round videos joined with their saved
// records, as tiles of a paging carousel with their dates and "new" marks.
// Playing a tile opens the video detail screen over it. It takes every touch
// its own controls leave, so nothing under it reacts.
class MemoryLayer : public engine::Layer,
                    public VideoManagerDelegate,
                    public VideoDetailLayerDelegate,
                    public TQVinDaroDelegate,
                    public QMShareDelegate,
                    public TQWeiboDelegate,
                    public PageLayerDelegate,
                    public SelectChannelLayerDelegate,
                    public ProgressLayerDelegate {
public:
    static constexpr int kBackTag = 1;
    static constexpr int kShareTag = 2;
    static constexpr int kPlaceholderTag = 111;
    static constexpr int kFrameTag = 111;
    static constexpr int kShadeTag = 112;
    static constexpr int kNewTag = 115;
    static constexpr int kDetailZ = 100;
    static constexpr int kPickerZ = 300;
    static constexpr int kTouchPriority = -128;

    [[nodiscard]] static MemoryLayer* create();
    ~MemoryLayer() override;
    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch*) override { return true; }
    void keyBackClicked() override;

    // "今天", "昨天", month and day, or year, month and day against now; ""
    // for a text that is not year-month-day.
    static std::string getVideoDate(const std::string& text, const std::tm& now);
    static std::string getVideoDate(const std::string& text);

    void onWriteImagesFinish() override;
    void onSaveTempVideoSuccess() override;
    void setObjectStatus(bool settled) override;
    virtual engine::Ref* getTargetObj() const { return m_targetObj; }
    virtual void setTargetObj(engine::Ref* target) { m_targetObj = target; }
    virtual engine::SEL_CallFunc getCallFunc() const { return m_callFunc; }
    virtual void setCallFunc(engine::SEL_CallFunc callFunc) { m_callFunc = callFunc; }
    virtual void onSaveFinish() {}
    void onAuthResult(bool) override {}
    void onShareSuccess() override {}
    void onShareFail() override {}
    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override {}
    // The detail screen closing.
    void onBackParentLayer() override;
    void onSave(engine::Ref*) override {}
    bool getHasUploaded() override { return false; }
    void progressLayerCancel() override;
    void onShareChannelSelect(ShareTag tag) override;
    // The picker removes itself: only forget it.
    void onCloseSelectChannel() override { m_channelPicker = nullptr; }
    int getCurIndex() const { return m_curIndex; }
    void setCurIndex(int index) { m_curIndex = index; }
    int getCurUploadingIndex() const { return m_curUploadingIndex; }
    void setCurUploadingIndex(int index) { m_curUploadingIndex = index; }
    ShareTag getCurShareChannel() const { return m_shareChannel; }
    void setCurShareChannel(ShareTag channel) { m_shareChannel = channel; }

    void onClickBtn(engine::Ref* sender);
    void onPlayVideo(engine::Ref* sender);
    void onUploadProgress(QMMessage* message);
    void onUploadFinish(QMMessage* message);
    void onUploadFail(QMMessage* message);
    void onLowNetAlertRespond(bool ok);

    // Facilities nothing calls.
    void uploadVideo();
    void showOutUploadProgress();
    const char* getCurVideoUrl() const;
    std::string videoImageWithPlayButton();
    // The video tile (tag 10000) of a menu item greys by its distance value.
    static void setVideoGrey(engine::Node* item, float value);
    void publishVideo() {}
    void updateVideoUploadProgress() {}

    const std::vector<VideoImage>& getVideoImages() const { return m_videoImages; }
    engine::Array* getTiles() const { return m_tiles.get(); }
    PageLayer* getPageLayer() const { return m_pageLayer; }
    engine::Node* getDetailLayer() const { return m_detailLayer; }
    ProgressLayer* getProgressLayer() const { return m_progressLayer; }
    SelectChannelLayer* getChannelPicker() const { return m_channelPicker; }
    engine::MenuItemSprite* getShareItem() const { return m_shareItem; }

private:
    MemoryLayer() = default;
    engine::Sprite* makeTile(const VideoImage& record, int index);
    void showNewMarks();
    void openProgress();
    void shareCurrentVideo();
    void clearListeners();
    // Applies the change to every saved record of the video in
    // "information.json" and writes the file back, only when it parsed and
    // a record changed.
    static bool updateSavedRecords(const std::string& videoUrl, const std::function<bool(Json::Value&)>& change);

    std::vector<VideoInfo>* m_records = nullptr; // the player's
    std::vector<VideoImage> m_videoImages;
    engine::RefPtr<engine::Array> m_tiles;
    PageLayer* m_pageLayer = nullptr;
    engine::Menu* m_shareMenu = nullptr;
    engine::MenuItemSprite* m_shareItem = nullptr;
    engine::Sprite* m_uploadProgressBg = nullptr;
    engine::ProgressTimer* m_uploadProgressBar = nullptr;
    engine::Node* m_detailLayer = nullptr;
    SelectChannelLayer* m_channelPicker = nullptr;
    ProgressLayer* m_progressLayer = nullptr;
    engine::Node* m_background = nullptr;
    int m_curIndex = 0;
    int m_curUploadingIndex = 0;
    ShareTag m_shareChannel = ShareTagNone;
    bool m_uploadRunning = false;
    bool m_uploadCancelled = false;
    bool m_musicMuteOnEnter = false;
    engine::Ref* m_targetObj = nullptr;
    engine::SEL_CallFunc m_callFunc = nullptr;
};
