/*
 * Declares the full-size screen for one recorded round, with its state, its children and the
 * callbacks that move it along. A share runs from the channel picker through the agreement popup
 * to goShareVideo, which reuses a stored link or starts an upload; the upload's messages then
 * store the new link and pass it on to be shared. The selected word, m_currentClip, decides along
 * that road whether the whole video or one clip is meant, and a negative value means the whole.
 * What is being uploaded is noted separately, so a later change of selection cannot put a link on
 * the wrong clip.
 */
#pragma once

#include "round/result/ProgressLayerDelegate.h"
#include "round/result/SelectChannelLayerDelegate.h"
#include "round/result/ShareTag.h"
#include "game/SliceVideoInfo.h"
#include "game/TQVinDaroDelegate.h"
#include "game/TQWeiboDelegate.h"
#include "framework/QMShareDelegate.h"
#include "video/VideoSaveDelegate.h"
#include "video/VideoviewDelegate.h"

#include "engine/scene/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/TableViewDataSource.h"
#include "engine/widgets/TableViewDelegate.h"

#include <atomic>
#include <string>
#include <vector>

namespace engine {
class Image;
class Menu;
class MenuItemSprite;
class Scale9Sprite;
class Sprite;
class TableView;
}
class QMMessage;
class ShareYoukuLayer;
class VideoDetailLayerDelegate;
class VideoPlayer;
struct VideoInfo;

// One recorded round full-size: the video in a native view, a strip of word
// thumbnails that replay one word each, save to the gallery, and share of
// the whole video or one word's clip after uploading it.
class VideoDetailLayer : public engine::Layer,
                         public TQVinDaroDelegate,
                         public TQWeiboDelegate,
                         public QMShareDelegate,
                         public SelectChannelLayerDelegate,
                         public VideoSaveDelegate,
                         public ProgressLayerDelegate,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate,
                         public VideoviewDelegate {
public:
    // Stands for no choice: onShareChannelSelect ignores it, and shareVideo stops before handing
    // over a link.
    static constexpr ShareTag kNoShareChannel = ShareTagNone;
    // Doubles as the test for an open agreement popup: addAgreementLayer refuses a second one
    // while a child has this tag, and removeAgreementLayer finds the popup by it.
    static constexpr int kAgreementTag = 1;
    static constexpr int kShareTipTag = 900;
    static constexpr int kSaveTipTag = 901;
    static constexpr int kSavingTag = 1111;
    static constexpr int kThumbnailTag = 10;
    static constexpr int kSelectionTag = 11;
    static constexpr int kLoadingTag = 12;
    static constexpr int kStartFrame = 10;
    static constexpr int kPrepareFrame = 60;
    // A bare file name, joined to the writable directory before use. There is one name for all
    // words, so a new cut replaces the previous one.
    static constexpr const char* _sliceVideoPath = "sliceVideo.mp4";

    // Set once a detail screen is being left; read by the frame grabs.
    static std::atomic<bool> isBack;

    [[nodiscard]] static VideoDetailLayer* create();
    // For a video of the gallery's album (the memories screen): its path,
    // its saved record, the correct count of its round and its clip list
    // (lent; null for none).
    [[nodiscard]] static VideoDetailLayer* createWithSavedVideo(const std::string& path, const VideoInfo& record,
                                                  int shareCorrectNum, std::vector<SliceVideoInfo>* clips);
    VideoDetailLayer();
    ~VideoDetailLayer() override;
    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

    virtual void delayUpdate(float dt);
    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override {}
    void onAuthResult(bool) override {}
    void onShareSuccess() override {}
    void onShareFail() override {}
    void onShareChannelSelect(ShareTag tag) override;
    void onCloseSelectChannel() override;
    void onSaveFinish(const char* path) override;
    void onSaveFail() override;
    void onCreateVideoviewSuccess() override;
    void progressLayerCancel() override;

    // Speaks of the whole video alone; a clip's upload is recorded in its own SliceVideoInfo
    // entry.
    bool getVideoUploaded() const { return m_videoUploaded; }
    void setVideoUploaded(bool uploaded) { m_videoUploaded = uploaded; }
    bool getVideoHasSaved() const { return m_videoHasSaved; }
    void setVideoHasSaved(bool saved) { m_videoHasSaved = saved; }
    bool getConfirmSaveVideo() const { return m_confirmSaveVideo; }
    void setConfirmSaveVideo(bool confirm) { m_confirmSaveVideo = confirm; }
    ShareTag getShareChannel() const { return m_shareChannel; }
    void setShareChannel(ShareTag channel) { m_shareChannel = channel; }
    VideoDetailLayerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(VideoDetailLayerDelegate* delegate) { m_delegate = delegate; }
    // Link of the latest finished upload, whether whole video or clip. getWholeVideoUrl keeps the
    // whole video's link apart, because a clip upload overwrites this one.
    const std::string& getCurShareUrl() const { return m_curShareUrl; }
    void setCurShareUrl(std::string url) { m_curShareUrl = std::move(url); }
    // When false, the low-network alert's save answer merely resumes playback instead of calling
    // onSave.
    bool getIsShowSaveBtn() const { return m_isShowSaveBtn; }
    void setIsShowSaveBtn(bool show) { m_isShowSaveBtn = show; }
    const std::string& getVideoTimeFilePath() const { return m_videoTimeFilePath; }
    void setVideoTimeFilePath(std::string path) { m_videoTimeFilePath = std::move(path); }
    // The key into the saved records: updateSavedRecords changes those whose "videoUrl" equals
    // this string exactly, so a different spelling of the same path finds nothing.
    const std::string& getVideoUrlTemp() const { return m_videoUrlTemp; }
    void setVideoUrlTemp(std::string path) { m_videoUrlTemp = std::move(path); }
    // Holds from a cancel until the next progress popup is requested, and keeps onUploadFailed
    // from showing its message for an upload the user stopped.
    bool getIsUploadCancel() const { return m_isUploadCancel; }
    void setIsUploadCancel(bool cancelled) { m_isUploadCancel = cancelled; }
    bool getHasClickBack() const { return m_hasClickBack; }
    void setHasClickBack(bool clicked) { m_hasClickBack = clicked; }
    int getShareCorrectNum() const { return m_shareCorrectNum; }
    void setShareCorrectNum(int count) { m_shareCorrectNum = count; }
    float getPreviewImageWidth() const { return m_previewImageWidth; }
    void setPreviewImageWidth(float width) { m_previewImageWidth = width; }
    float getPreviewImageHeight() const { return m_previewImageHeight; }
    void setPreviewImageHeight(float height) { m_previewImageHeight = height; }
    const std::string& getPreviewImageCachePath() const { return m_previewImageCachePath; }
    void setPreviewImageCachePath(std::string path) { m_previewImageCachePath = std::move(path); }
    const std::string& getVideoPath() const { return m_videoPath; }
    void setVideoPath(std::string path) { m_videoPath = std::move(path); }
    bool getSaveButtonStatus() const { return m_saveButtonStatus; }
    void setSaveButtonStatus(bool enabled) { m_saveButtonStatus = enabled; }
    bool getShareVideoStatus() const { return m_shareVideoStatus; }
    void setShareVideoStatus(bool sharing) { m_shareVideoStatus = sharing; }

    // The opener's clip list, lent for the screen's life.
    void setVecSliceVideoInfo(std::vector<SliceVideoInfo>* clips);
    // Dereferences without a check, so m_clips must never be null. It starts out pointing at
    // m_ownClips, which gives an empty list rather than none.
    std::vector<SliceVideoInfo>& getSliceVideoInfo() { return *m_clips; }
    void setSaveButtonEnable(bool enabled);

    // Table view.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // Buttons and playback.
    void onBack(engine::Ref* sender);
    // The sender may be null: the low-network alert calls this directly, without a button.
    void onSave(engine::Ref* sender);
    void onShare(engine::Ref* sender);
    void onClickWholeVideo(engine::Ref* sender);
    void videoPause();
    void videoResume();
    void restartVideo();
    void initVideoInfo();

    // Sharing and uploads.
    void addAgreementLayer();
    void onAgreementEvent(engine::Ref* sender, int event);
    // Runs then once the popup has finished closing, not before this call returns. With no
    // agreement popup open, then is not run at all.
    void removeAgreementLayer(std::function<void()> then);
    void goShareVideo();
    // Mind the sense of ok: true is the answer "save first", false is "upload anyway" over the
    // mobile network.
    void onLowNetSpeedAlertRespond(bool ok);
    void uploadVideo();
    void slicingVideo(int start, int end);
    void slicingVideo(int start);
    void showInUploadProgress(const std::string& text);
    // Closes the popup, resumes the player and then runs then, in that order. Works without a
    // popup too, in which case both happen at once.
    void showOutUploadProgress(std::function<void()> then);
    void shareVideo(const std::string& url);
    static std::string formatTime(unsigned seconds);

    // The clip of word i as whole seconds from the start of the video;
    // false when the word has no time. hasEnd is false for the last word
    // (its clip runs to the end of the video).
    static bool clipBounds(const std::vector<double>& times, std::size_t i, int& start, int& end, bool& hasEnd);
    // The tool's arguments of a cut by stream copy; end < 0 cuts to the end.
    static std::vector<std::string> sliceArguments(int start, int end, const std::string& input,
                                                   const std::string& output);
    // Whether a thumbnail folder may be deleted: one sub-folder of the
    // writable directory, nothing above or beside it.
    static bool isSafeCacheFolder(const std::string& path);
    // The file of the word's thumbnail.
    std::string thumbnailPath(float seconds) const;

    VideoPlayer* getPlayer() const { return m_player; }
    engine::TableView* getTable() const { return m_table; }
    int getCurrentClip() const { return m_currentClip; }
    const std::vector<double>& getWordTimes() const { return m_wordTimes; }
    bool isUploading() const { return m_uploading; }
    engine::Node* getProgressPopup() const { return m_progress; }
    engine::Menu* getBackMenu() const { return m_backMenu; }
    engine::Menu* getSaveMenu() const { return m_saveMenu; }
    engine::Menu* getShareMenu() const { return m_shareMenu; }
    engine::Menu* getWholeVideoMenu() const { return m_wholeMenu; }
    engine::MenuItemSprite* getSaveItem() const { return m_saveItem; }
    engine::Sprite* getStillPicture() const { return m_still; }
    engine::Size getVideoSizeOnScreen() const { return engine::Size(m_videoWidth, m_videoHeight); }
    float getBarHeight() const { return m_barHeight; }
    const std::string& getWholeVideoUrl() const { return m_wholeVideoUrl; }

private:
    engine::MenuItemSprite* makeItem(const char* image, engine::SEL_MenuHandler selector, bool withDisabled);
    engine::Sprite* thumbnailSprite(float seconds);
    void createPlayer();
    void removePlayer();
    void setMenusEnabled(bool enabled);
    void removeSavingLayer();
    void leave();
    void pauseClip(float dt);
    void onBackAlert(bool save);
    // Gives the alert a private member to select; the public method holds the logic.
    void onLowNetAlert(bool ok) { onLowNetSpeedAlertRespond(ok); }
    void onUploadFinished(QMMessage* message);
    void onUploadProgress(QMMessage* message);
    void onUploadFailed(QMMessage* message);
    void onSaveFailMessage(QMMessage* message);
    void onSaveFinishMessage(QMMessage* message);
    void onEnterBackground(QMMessage* message);
    void onEnterForeground(QMMessage* message);
    // clip counts only when whole is false; it is the word's index, and becomes the position in
    // the record's "sliceUrl" array.
    void updateSavedRecords(bool whole, std::size_t clip, const std::string& url);
    void clearListeners();
    void moveSelection(engine::Node* cell);

    // Not owned and may be null, so check it before a call.
    VideoDetailLayerDelegate* m_delegate = nullptr;
    std::string m_videoPath;
    std::string m_videoTimeFilePath;
    std::string m_videoUrlTemp;
    std::string m_curShareUrl;
    // Reused by goShareVideo to share the whole video without a second upload, provided
    // m_videoUploaded is set as well.
    std::string m_wholeVideoUrl;
    std::string m_previewImageCachePath;
    bool m_videoUploaded = false;
    bool m_videoHasSaved = false;
    bool m_confirmSaveVideo = true;
    bool m_isShowSaveBtn = true;
    bool m_saveButtonStatus = true;
    ShareTag m_shareChannel = kNoShareChannel;
    int m_shareCorrectNum = 0;
    bool m_isUploadCancel = false;
    bool m_hasClickBack = false;
    bool m_shareVideoStatus = false;
    float m_previewImageWidth = 0;
    float m_previewImageHeight = 0;
    // Seconds from the start of the video, indexed like the words. An entry that is negative or
    // not finite marks a word without a usable time, which clipBounds refuses.
    std::vector<double> m_wordTimes;
    // Stands in when no opener has lent a list, so that m_clips has something to point at.
    std::vector<SliceVideoInfo> m_ownClips;
    // Points either at m_ownClips or at a lent list. Links of uploaded clips are written through
    // it, so the lender sees them, and a lent vector has to outlive the screen.
    std::vector<SliceVideoInfo>* m_clips = &m_ownClips;
    // Index of the selected word, or -1 for the whole video. Cast it to an unsigned index only
    // after testing the sign.
    int m_currentClip = -1;
    int m_frameCounter = 0;
    bool m_playerCreated = false;
    bool m_viewCreated = false;
    // Set once an upload is handed to the VideoManager and cleared by its end, failure or cancel.
    // While it is set, uploadVideo returns without starting another.
    bool m_uploading = false;
    // Together with m_uploadClip this is a snapshot taken as the upload starts. If word 2 is being
    // uploaded and m_currentClip then becomes 4, the finished link still goes to word 2.
    bool m_uploadWhole = true;
    std::size_t m_uploadClip = 0;
    bool m_sharePending = false;
    bool m_shareRewarded = false;
    bool m_shareFailed = false;

    float m_barHeight = 0;
    float m_videoWidth = 0;  // on screen
    float m_videoHeight = 0;
    float m_cameraWidth = 0;
    float m_cameraHeight = 0;
    engine::Size m_backSize;
    VideoPlayer* m_player = nullptr;
    engine::TableView* m_table = nullptr;
    engine::Sprite* m_still = nullptr;
    engine::Menu* m_backMenu = nullptr;
    engine::Menu* m_saveMenu = nullptr;
    engine::Menu* m_shareMenu = nullptr;
    engine::Menu* m_wholeMenu = nullptr;
    engine::MenuItemSprite* m_saveItem = nullptr;
    engine::Sprite* m_saveTip = nullptr;
    engine::Sprite* m_shareTip = nullptr;
    engine::Scale9Sprite* m_wholeFrame = nullptr;
    // Held by a counted reference because taking the frame out of one cell drops that parent's
    // reference, which could otherwise free it before the next cell adopts it.
    engine::RefPtr<engine::Scale9Sprite> m_cellFrame; // moves between cells
    // Plain pointer to a child of the screen. It must be nulled whenever the picker goes away,
    // since nothing here keeps the picker alive.
    engine::Node* m_picker = nullptr;
    // Non-null while an upload's popup is up, and also the gate for upload messages: their
    // handlers do nothing when it is null, so a message arriving after a cancel changes nothing.
    engine::Node* m_progress = nullptr;
};
