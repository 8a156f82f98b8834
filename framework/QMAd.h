#pragma once

// The ad hook. Ads show nothing on this platform; the exit hook hands the
// back key to the Java side's quit flow.
class QMAd {
public:
    static QMAd* shared();

    QMAd() = default;
    virtual ~QMAd() = default;
    [[nodiscard]] virtual bool init() { return true; }

    void setID(const char* /*id*/) {}
    void showAd() {}
    // Calls the Java side's onQuit when it has one; its answer is not used.
    void onGameExit();
};
