#pragma once

#include "ui/QMLayer.h"

#include <functional>

namespace engine {
class Array;
class Ref;
}
class InfoLayerDelegate;
class QMButton;

// The about page: a title and four information pictures that spin into
// place, and a back button reported to the listener.
class InfoLayer : public QMLayer {
public:
    static constexpr int kBackButtonTag = 5;

    [[nodiscard]] static InfoLayer* create();

    InfoLayer() = default;
    ~InfoLayer() override;
    [[nodiscard]] bool init() override;

    virtual InfoLayerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(InfoLayerDelegate* delegate) { m_delegate = delegate; }

    // Switches the back button only.
    void setTouchEnabled(bool enabled) override;

    void hide();
    // The delay is not used: each picture draws its own.
    void runShowIn(float delay, std::function<void()> completion);
    void runShowOut(float delay, std::function<void()> completion);

    void ButtonDown(engine::Ref* sender);

    QMButton* getBackButton() const { return m_backButton; }
    engine::Array* getPictures() const { return m_pictures; }

private:
    engine::RefPtr<engine::Array> m_pictures;
    QMButton* m_backButton = nullptr;    // a child
    InfoLayerDelegate* m_delegate = nullptr;
};
