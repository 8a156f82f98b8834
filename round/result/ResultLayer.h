#pragma once

#include "ui/QMLayer.h"
#include "ui/SimpleScrollViewDelegate.h"

#include "engine/base/Geometry.h"
#include "engine/widgets/Control.h"

#include <functional>
#include <vector>

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}
class QMMessage;
class ResultLayerDelegate;
class SimpleScrollView;
class VideoFrameExtractor;

// The screen after a scored round: an entrance over a veil (counter,
// encouragement, faces), then the panel with the word list, the counts and
// the round's video.
class ResultLayer : public QMLayer, public SimpleScrollViewDelegate {
public:
    static constexpr int kShareTipTag = 900;
    static constexpr int kQrCodeLayerTag = 101;
    static constexpr int kDetailLayerTag = 10005;
    static constexpr float kLabelGap = 5;
    static constexpr float kFadeBand = 15;

    static ResultLayer* create();
    ~ResultLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // 0 without a correct word, then 1 to 3 by the correct count against
    // the round's length.
    static int encourageTier(int correct, float playSeconds);
    static engine::Point getFacePos(int index, int count, float centreX);

    void runShowIn(float delay, std::function<void()> completion);
    void contentNodeShowIn(std::function<void()> completion);

    void setDelegate(ResultLayerDelegate* delegate) { m_delegate = delegate; }
    ResultLayerDelegate* getDelegate() const { return m_delegate; }
    bool isVideoPlaying() const { return m_videoPlaying; }

    void scrollViewIsScrolling(SimpleScrollView* view) override;
    void resetLabelColor();
    void setButtonsTouchEnable(bool enabled);

    void onReturn(engine::Ref* sender, engine::Control::EventType event);
    void onPlayAgain(engine::Ref* sender, engine::Control::EventType event);
    void onReplay(engine::Ref* sender);
    void onReplayDone(QMMessage* message);
    // Sharing, the QR popup and the video detail screen are built elsewhere;
    // these are where they hook in.
    void onShare(engine::Ref* sender, engine::Control::EventType event);
    void onShowDetailVideoLayer(engine::Ref* sender);
    void addQrCodeLayer(engine::Ref* sender);

    void playVideo();
    void extarctorFrame(float dt);

    engine::Node* getContentNode() const { return m_contentNode; }
    engine::Sprite* getBackground() const { return m_background; }
    SimpleScrollView* getScrollView() const { return m_scrollView; }
    const std::vector<engine::LabelTTF*>& getWordLabels() const { return m_labels; }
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
    void addFaces(float delay);
    void leaveWith(void (ResultLayerDelegate::*call)(ResultLayer*));

    ResultLayerDelegate* m_delegate = nullptr;
    engine::Node* m_contentNode = nullptr;
    engine::Sprite* m_leftLogo = nullptr;
    engine::Sprite* m_background = nullptr;
    SimpleScrollView* m_scrollView = nullptr;
    std::vector<engine::LabelTTF*> m_labels; // retained
    std::vector<bool> m_correct;
    engine::Node* m_correctLabel = nullptr;
    engine::Node* m_faceLabel = nullptr;
    engine::Sprite* m_encourage = nullptr;
    engine::ControlButton* m_shareButton = nullptr;
    engine::ControlButton* m_backButton = nullptr;
    engine::ControlButton* m_againButton = nullptr;
    engine::Sprite* m_videoSprite = nullptr;
    VideoFrameExtractor* m_extractor = nullptr;
    float m_fitScale = 1;
    int m_tier = 0;
    bool m_videoPlaying = false;
    bool m_left = false;
};
