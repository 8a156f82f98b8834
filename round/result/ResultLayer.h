/*
 * Declares one layer that listens to its own popups, the share and ad services and the video
 * detail screen, so their callbacks meet in its shared fields. A share runs from onShare through
 * the channel picker to onShareChannelSelect, which records the channel and renders the panel. The
 * outcome returns through onCommShareSuccess or onCommShareFail, which leave flags that
 * onEnterForeground turns into one message. Video content goes through an upload with a progress
 * popup before shareVideo. enterSharing and exitSharing pair the message registrations;
 * clearShareListeners gives up the singleton delegates.
 */
#pragma once

#include "round/detail/VideoDetailLayerDelegate.h"
#include "round/result/ImageShareLayerDelegate.h"
#include "round/result/ProgressLayerDelegate.h"
#include "round/result/SelectChannelLayerDelegate.h"
#include "round/result/SelectContentLayerDelegate.h"
#include "round/result/ShareTag.h"
#include "game/SliceVideoInfo.h"

#include "ui/QMLayer.h"
#include "ui/SimpleScrollViewDelegate.h"

#include "game/TQVinDaroDelegate.h"
#include "game/TQWeiboDelegate.h"

#include "framework/QMMiscDelegate.h"
#include "framework/QMShareDelegate.h"
#include "framework/QMVideoAdDelegate.h"

#include "engine/actions/CallFunc.h"

#include "engine/base/Geometry.h"
#include "engine/widgets/Control.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
// Forward declarations are enough because the header uses these types through pointers, references
// and RefPtr; a source file that calls into them includes the full header.
class ControlButton;
class LabelTTF;
class Sprite;
}
class ProgressLayer;
class QMMessage;
class ResultLayerDelegate;
class ResultLayerScreenShotDelegate;
class SelectChannelLayer;
class SimpleScrollView;
class UiRollNum;
class VideoFrameExtractor;

// The screen after a scored round: an entrance over a veil (counter,
// encouragement, faces), then the panel with the word list, the counts and
// the round's video.
class ResultLayer : public QMLayer,
                    public SimpleScrollViewDelegate,
                    public ImageShareLayerDelegate,
                    public TQVinDaroDelegate,
                    public TQWeiboDelegate,
                    public QMShareDelegate,
                    public VideoDetailLayerDelegate,
                    public SelectChannelLayerDelegate,
                    public SelectContentLayerDelegate,
                    public ProgressLayerDelegate,
                    public QMMiscDelegate,
                    public QMVideoAdDelegate {
public:
    static constexpr int kShareTipTag = 900;
    // Also serves as the guard against a second popup: addQrCodeLayer does nothing while a child
    // with this tag exists.
    static constexpr int kQrCodeLayerTag = 101;
    static constexpr int kDetailLayerTag = 10005;
    // Closed together with the detail screen.
    static constexpr int kDetailExtraTag = 10001;
    // Word labels copied onto the panel for the share picture.
    static constexpr std::size_t kShareLabelCount = 6;
    // Face detection reports at most ten faces.
    static constexpr int kMaxFaces = 10;
    static constexpr float kLabelGap = 5;
    static constexpr float kFadeBand = 15;

    [[nodiscard]] static ResultLayer* create();
    ~ResultLayer() override;
    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;

    // 0 without a correct word, then 1 to 3 by the correct count against
    // the round's length.
    static int encourageTier(int correct, float playSeconds);
    static engine::Point getFacePos(int index, int count, float centreX);

    void runShowIn(float delay, std::function<void()> completion);
    // The panel shrinks away; the completion comes 0.3 s later.
    void runShowOut(float delay, std::function<void()> completion);
    void contentNodeShowIn(std::function<void()> completion);

    // The delegate is stored as a plain pointer and not retained, so it has to stay valid for as
    // long as the layer can report to it.
    void setDelegate(ResultLayerDelegate* delegate) { m_delegate = delegate; }
    ResultLayerDelegate* getDelegate() const { return m_delegate; }
    void setScreenDelegate(ResultLayerScreenShotDelegate* delegate) { m_screenDelegate = delegate; }
    ResultLayerScreenShotDelegate* getScreenDelegate() const { return m_screenDelegate; }
    // True while the detail screen shows the video (the main music waits).
    bool getVideoPlaying() const { return m_videoPlaying; }

    // The video detail screen's reports.
    void onBackParentLayer() override;
    void onSave(engine::Ref* sender) override;
    bool getHasUploaded() override { return m_uploaded; }
    void setHasUploadedInfo(bool flag, const std::string& url) override;
    void setSaveVideoInfo(const std::string& path) override;
    const std::string& getDetailShareUrl() const { return m_detailShareUrl; }
    void setDetailShareUrl(std::string url) { m_detailShareUrl = std::move(url); }
    const std::string& getDetailVideoId() const { return m_detailVideoId; }
    void setDetailVideoId(std::string id) { m_detailVideoId = std::move(id); }
    // Set by the screen's own upload while it runs; leaving stops it.
    void setUploadRunning(bool running) { m_uploadRunning = running; }

    void scrollViewIsScrolling(SimpleScrollView* view) override;
    void resetLabelColor();
    void setButtonsTouchEnable(bool enabled);

    void onReturn(engine::Ref* sender, engine::Control::EventType event);
    void onPlayAgain(engine::Ref* sender, engine::Control::EventType event);
    void onReplay(engine::Ref* sender);
    void onReplayDone(QMMessage* message);
    // Sharing and the QR popup live in ResultLayerShare.cpp; the video
    // detail screen is built elsewhere and hooks in here.
    void onShare(engine::Ref* sender, engine::Control::EventType event);
    void onShowDetailVideoLayer(engine::Ref* sender);
    void addQrCodeLayer(engine::Ref* sender);

    void playVideo();
    void extarctorFrame(float dt);

    // --- sharing (ResultLayerShare.cpp) ---
    static constexpr int kShareRewardPills = 10;
    // Compared with a strict less-than against the stored share count, so counts 0, 1 and 2 still
    // pay and 3 does not.
    static constexpr int kDailyRewardedShares = 3;
    // This window hangs on the running scene and not on the layer, so hideImageShareWindow and
    // onImageShareShare look it up there.
    static constexpr int kImageShareWindowTag = 10001;
    // The prompt is a child of this layer; the tag both finds it for closing and keeps a second
    // one from opening.
    static constexpr int kShareAskTag = 10002;
    // What the next share sends.
    enum ShareContent : int { ShareContentVideo = 1, ShareContentPicture = 2 };

    void onShareChannelSelect(ShareTag tag) override;
    // The picker removes itself: only forget it.
    void onCloseSelectChannel() override { m_channelPicker = nullptr; }
    // Asks about the channel held in m_shareChannel, so setCurShareChannel has to come first.
    bool checkShareApp();
    std::string videoImageWithPlayButton();
    // Renders the panel, with the hidden word copies shown, into
    // "SharePicture.png"; false when no picture was saved.
    bool screenShot();
    // One fixed file name, used by screenShot for writing and by onShareChannelSelect for sending,
    // so both agree on the path.
    static std::string sharePicturePath();

    void onAuthResult(bool granted) override;
    void onShareSuccess() override {}
    void onShareFail() override;
    // Pays the reward and logs the share at once, but leaves the player's message to
    // onEnterForeground.
    void onCommShareSuccess() override;
    void onCommShareFail() override;
    void onCommShareCancel() override {}
    void onConsumePointsSuccess(int points) override;
    void onGotoRateApp() override {}
    void onVideoAdShowSuccess(long points, VideoAdType type) override;
    void onVideoAdCheckAvailable(bool available, VideoAdType type) override;
    // Skips the authorisation step and its analytics and goes straight to the share card.
    void onContentLayerShareImage() override;
    void onContentLayerShareVideo() override {}
    void onImageShareShare() override;
    void onImageShareCancle() override;
    void progressLayerCancel() override;

    void onUploadProgress(QMMessage* message);
    void onUploadFinish(QMMessage* message);
    void onUploadFail(QMMessage* message);
    // Shows the waiting share result, if there is one, and then clears it so that a later return
    // to the foreground stays silent.
    void onEnterForeground(QMMessage* message);
    // The sense is inverted: false means go on and upload, true means leave it for now.
    void onLowNetSpeedAlertRespond(bool ok);
    void onAuthFinish(engine::Ref* sender);

    // Changes the number and refits the bar behind it; createPillNum builds the number hidden, and
    // goPills reveals it with the flying pills.
    void setPillNum(int n);
    void createPillNum(int n);
    void goPills(int n);
    void uploadVideo();
    void showInUploadProgress(const char* text);
    void shareVideo();
    void showImageShareWindow();
    void hideImageShareWindow();
    void showVideoAd();
    // The completion runs after the popup is removed and before the buttons are enabled again.
    // Without an open popup it does not run.
    void removeQrCodeLayer(std::function<void()> completion);
    // The share prompt: the share mission's picture while that mission is
    // accepted; yes opens the channel picker.
    void showInShareAsk();
    void showOutShareAsk();
    void onShareAskConfirm(engine::Ref* sender);
    void onShareAskCancle(engine::Ref* sender);
    void onChannelSelect(int index) { m_shareMethod = index; }
    void updateUI() {}

    engine::Ref* getShareSuccessTarget() const { return m_shareSuccessTarget; }
    // Target and selector form a one-time callback: onCommShareSuccess clears both before calling.
    // The target is a plain pointer and is not retained here.
    void setShareSuccessTarget(engine::Ref* target) { m_shareSuccessTarget = target; }
    engine::SEL_CallFunc getShareSuccessSelector() const { return m_shareSuccessSelector; }
    void setShareSuccessSelector(engine::SEL_CallFunc selector) { m_shareSuccessSelector = selector; }
    int getcurrentShareContent() const { return m_shareContent; }
    void setcurrentShareContent(int content) { m_shareContent = content; }
    ShareTag getCurShareChannel() const { return m_shareChannel; }
    void setCurShareChannel(ShareTag channel) { m_shareChannel = channel; }
    const std::string& getCurShareUrl() const { return m_curShareUrl; }
    // Null is accepted and stored as an empty string, which is how initSharing resets the address.
    void setCurShareUrl(const char* url) { m_curShareUrl = url ? url : ""; }
    bool getHasShareVideo() const { return m_hasShareVideo; }
    void setHasShareVideo(bool shared) { m_hasShareVideo = shared; }
    bool getIsUploadCancel() const { return m_uploadCancelled; }
    void setIsUploadCancel(bool cancelled) { m_uploadCancelled = cancelled; }
    bool getHasScreenPhoto() const { return m_hasScreenPhoto; }
    void setHasScreenPhoto(bool taken) { m_hasScreenPhoto = taken; }
    // True from the moment a share result arrives until onEnterForeground has shown it.
    bool isResultPending() const { return m_resultPending; }
    bool isRewardGiven() const { return m_rewardGiven; }
    bool isShareFailed() const { return m_shareFailed; }
    // Null while no picker is open. The picker belongs to the node tree, so the pointer is dropped
    // when the picker goes.
    SelectChannelLayer* getChannelPicker() const { return m_channelPicker; }
    ProgressLayer* getProgressLayer() const { return m_progressLayer; }
    engine::ControlButton* getShareButton() const { return m_shareButton; }

    engine::Node* getContentNode() const { return m_contentNode; }
    engine::Sprite* getBackground() const { return m_background; }
    SimpleScrollView* getScrollView() const { return m_scrollView; }
    const std::vector<engine::RefPtr<engine::LabelTTF>>& getWordLabels() const { return m_labels; }
    const std::vector<engine::RefPtr<engine::LabelTTF>>& getShareLabels() const { return m_shareLabels; }
    engine::Sprite* getPillPicture() const { return m_pillPicture; }
    engine::Node* getPillBar() const { return m_pillBar; }
    UiRollNum* getPillNumber() const { return m_pillNumber; }
    engine::Node* getCorrectCountLabel() const { return m_correctLabel; }
    engine::Node* getFaceCountLabel() const { return m_faceLabel; }
    engine::Sprite* getEncouragePicture() const { return m_encourage; }
    engine::Sprite* getVideoSprite() const { return m_videoSprite; }
    VideoFrameExtractor* getExtractor() const { return m_extractor; }
    int getTier() const { return m_tier; }
    float getFitScale() const { return m_fitScale; }

private:
    engine::ControlButton* makeButton(const char* image, const engine::Color3B& tint);
    void buildWordList();
    void buildVideo();
    void buildPillDisplay();
    void addFaces(float delay);
    // Takes the delegate method as a member pointer, so onResultReturn and onResultPlayAgain both
    // fit the one signature.
    void leaveWith(void (ResultLayerDelegate::*call)(ResultLayer*));
    // Sharing's part of init, entering, leaving and going.
    void initSharing();
    void enterSharing();
    // Undoes enterSharing; the two lists of messages have to stay identical.
    void exitSharing();
    // Separate from exitSharing: that one leaves the message bus, this one leaves the services
    // that hold a single delegate.
    void clearShareListeners();
    // Closes the upload popup first and runs the continuation afterwards; with no popup open, the
    // continuation is not run.
    void closeProgressThen(std::function<void()> continuation);

    ResultLayerDelegate* m_delegate = nullptr;
    ResultLayerScreenShotDelegate* m_screenDelegate = nullptr;
    engine::Node* m_contentNode = nullptr;
    engine::Sprite* m_leftLogo = nullptr;
    engine::Sprite* m_background = nullptr;
    SimpleScrollView* m_scrollView = nullptr;
    std::vector<engine::RefPtr<engine::LabelTTF>> m_labels;
    // Made visible only while screenShot renders the panel.
    std::vector<engine::RefPtr<engine::LabelTTF>> m_shareLabels; // hidden
    std::vector<bool> m_correct;
    engine::Node* m_correctLabel = nullptr;
    engine::Node* m_faceLabel = nullptr;
    engine::Sprite* m_encourage = nullptr;
    // May be null; onShare then returns before it logs or opens anything.
    engine::ControlButton* m_shareButton = nullptr;
    engine::ControlButton* m_backButton = nullptr;
    engine::ControlButton* m_againButton = nullptr;
    engine::Sprite* m_videoSprite = nullptr;
    VideoFrameExtractor* m_extractor = nullptr;
    engine::Sprite* m_pillPicture = nullptr;
    engine::Node* m_pillBar = nullptr;
    UiRollNum* m_pillNumber = nullptr;
    std::string m_detailShareUrl;
    std::string m_detailVideoId;
    // The round's clip records, lent to every detail screen opened here.
    std::vector<SliceVideoInfo> m_sliceVideoInfo;
    bool m_captureAvailable = false;
    bool m_videoSaved = false;
    bool m_uploaded = false;
    // Keeps uploadVideo from starting a second upload while one is under way.
    bool m_uploadRunning = false;
    float m_fitScale = 1;
    int m_tier = 0;
    bool m_videoPlaying = false;
    bool m_left = false;

    // Sharing.
    SelectChannelLayer* m_channelPicker = nullptr;
    // Also acts as the gate for upload messages: while it is null, progress, finish and failure
    // reports are ignored.
    ProgressLayer* m_progressLayer = nullptr;
    engine::Ref* m_shareSuccessTarget = nullptr;
    engine::SEL_CallFunc m_shareSuccessSelector = nullptr;
    // Starts at 0, which is neither video nor picture; onShare sets the picture content before the
    // picker opens.
    int m_shareContent = 0;
    ShareTag m_shareChannel = ShareTagNone;
    int m_shareMethod = 0;
    std::string m_curShareUrl;
    // These three flags carry a share's outcome to the next return to the foreground and are
    // cleared together there.
    bool m_resultPending = false;
    bool m_rewardGiven = false;
    bool m_shareFailed = false;
    bool m_hasShareVideo = false;
    bool m_hasScreenPhoto = false;
    // Keeps the failure message away when the player stopped the upload; cleared again when an
    // upload starts.
    bool m_uploadCancelled = false;
};
