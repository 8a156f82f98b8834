#pragma once

class QMMiscDelegate;

// The ad network's offer wall on the Java side: the player earns points
// there; consumed points come back to the listener.
class QMOfferWall {
public:
    static constexpr const char* kManagerClass = "org/quarrymint/offerwall/QMOfferWallManager";

    // Created and initialised on first use.
    static QMOfferWall* shared();
    // The object if it was made already (for destructors).
    static QMOfferWall* peek();

    virtual ~QMOfferWall() = default;
    // Clears the listener.
    [[nodiscard]] virtual bool init();
    virtual QMMiscDelegate* getDelegate() const { return m_delegate; }
    // Not owned.
    virtual void setDelegate(QMMiscDelegate* delegate) { m_delegate = delegate; }

    void setID(const char* appId);
    void showWall();
    void consumeAllPoints();

private:
    QMMiscDelegate* m_delegate = nullptr;
};
