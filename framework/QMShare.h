#pragma once

#include "engine/actions/CallFunc.h"
#include "engine/base/Ref.h"

class QMMiscDelegate;
class QMShareDelegate;

// Hands WeChat shares to the Java side's WeChat SDK. Scenes: 0 a chat,
// 1 moments. Results come back on two roads: the WeChat entry activity calls
// the share listener directly; the dispatcher's "QMShareShareSuccess" runs
// onShareSuccess, which answers the pending request's completion once and
// then tells the miscellaneous listener.
class QMShare : public engine::Ref {
public:
    static QMShare* shared();
    // The bridge if it was made already.
    static QMShare* peek();

    ~QMShare() override;

    [[nodiscard]] virtual bool init();
    // Not owned.
    virtual QMShareDelegate* getshareDelegate() const { return m_shareDelegate; }
    virtual void setshareDelegate(QMShareDelegate* delegate) { m_shareDelegate = delegate; }
    virtual QMMiscDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(QMMiscDelegate* delegate) { m_delegate = delegate; }

    void registerApp(int number, const char* appId);
    bool isWXAppInstalled();
    // When WeChat is missing, offers its download page through an alert.
    bool checkWxInstall();
    // The install alert's answer: true opens the download page.
    void callDownWx(bool ok);

    // Each request replaces the pending completion (a request without one
    // clears it). The target is retained until the completion has run or was
    // replaced, so a screen that goes meanwhile is never called dead.
    void shareImage(int scene, const char* text1, const char* text2, engine::Ref* target = nullptr,
                    engine::SEL_CallFunc completion = nullptr);
    void shareVideo(int scene, const char* text1, const char* text2, const char* text3, const char* text4,
                    engine::Ref* target = nullptr, engine::SEL_CallFunc completion = nullptr);
    // text1 the link, text2 the thumbnail's path, text3 the title, text4 the
    // description.
    void shareURL(int scene, const char* text1, const char* text2, const char* text3, const char* text4,
                  engine::Ref* target = nullptr, engine::SEL_CallFunc completion = nullptr);

    // Runs the pending completion (once: it is cleared first), then the
    // miscellaneous listener's onShareSuccess.
    void onShareSuccess();
    bool hasPendingCompletion() const { return m_completionTarget != nullptr; }

private:
    QMShare() = default;
    void storeCompletion(engine::Ref* target, engine::SEL_CallFunc completion);

    QMShareDelegate* m_shareDelegate = nullptr;
    engine::RefPtr<engine::Ref> m_completionTarget;
    engine::SEL_CallFunc m_completion = nullptr;
    QMMiscDelegate* m_delegate = nullptr;
};
