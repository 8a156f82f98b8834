/*
 * Gives the video-ad bridges a shared listener pointer and empty default operations, so a subclass
 * overrides only what it needs.
 */
#pragma once

class QMVideoAdDelegate;

// Base of the video-ad bridges.
class QMVideoAd {
public:
    QMVideoAd() = default;
    virtual ~QMVideoAd() = default;
    QMVideoAd(const QMVideoAd&) = delete;
    QMVideoAd& operator=(const QMVideoAd&) = delete;

    // Clears the listener.
    [[nodiscard]] virtual bool init()
    {
        // A listener set before init is lost, so setDelegate has to come after it.
        m_delegate = nullptr;
        return true;
    }
    virtual void checkAdAvailable() {}
    virtual void showAd() {}

    // Not owned.
    QMVideoAdDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(QMVideoAdDelegate* delegate) { m_delegate = delegate; }

protected:
    QMVideoAdDelegate* m_delegate = nullptr;
};
