#pragma once

#include "ui/PopupWindow.h"

#include <string>

namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}
class QMMessage;
class UploadProgressLayerDelegate;

// A progress popup for an upload that follows the upload messages by
// itself: percent and bar while it runs, then it closes and tells its
// delegate how the upload ended.
class UploadProgressLayer : public PopupWindow {
public:
    [[nodiscard]] static UploadProgressLayer* createWithText(const std::string& text);
    [[nodiscard]] bool initWithText(const std::string& text);

    virtual UploadProgressLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(UploadProgressLayerDelegate* delegate) { m_delegate = delegate; }

    void setProgress(int percent);

    void onEnter() override;
    void onExit() override;

    engine::LabelTTF* getTextLabel() const { return m_textLabel; }
    engine::LabelTTF* getPercentLabel() const { return m_percentLabel; }
    engine::ProgressTimer* getBar() const { return m_bar; }

private:
    void onClose(engine::Ref* sender);
    void onProgress(QMMessage* message);
    void onFinished(QMMessage* message);
    void onFailed(QMMessage* message);

    UploadProgressLayerDelegate* m_delegate = nullptr;
    engine::Node* m_content = nullptr;
    engine::Sprite* m_background = nullptr;
    engine::ProgressTimer* m_bar = nullptr;
    engine::LabelTTF* m_textLabel = nullptr;
    engine::LabelTTF* m_percentLabel = nullptr;
};
