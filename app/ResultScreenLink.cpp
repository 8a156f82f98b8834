/*
 * Puts a result layer over the main layer when the hook fires, and passes its buttons back through
 * a delegate that closes the layer first. One static delegate serves every showing, so m_main is
 * the main layer of the latest one.
 */
#include "app/ResultScreenLink.h"

#include "round/result/ResultLayer.h"
#include "round/result/ResultLayerDelegate.h"
#include "screens/main/MainLayer.h"

namespace app {

namespace {

class ResultToMain : public ResultLayerDelegate {
public:
    void open(MainLayer* main)
    {
        ResultLayer* result = ResultLayer::create();
        if (!result) {
            // With no screen to show, the main layer is told of the return at once.
            main->onResultReturn();
            return;
        }
        m_main = main;
        result->setDelegate(this);
        main->addChild(result, 100);
        // The callback holds a reference to the layer, so close must clear it or the layer would
        // stay alive.
        engine::RefPtr<ResultLayer> shown(result);
        main->setResultVideoPlaying([shown] { return shown->isVideoPlaying(); });
        result->runShowIn(0, nullptr);
    }

    void onResultReturn(ResultLayer* result) override { close(result)->onResultReturn(); }
    void onResultPlayAgain(ResultLayer* result) override { close(result)->onResultPlayAgain(); }

private:
    MainLayer* close(ResultLayer* result)
    {
        MainLayer* main = m_main;
        main->setResultVideoPlaying(nullptr);
        // The screen is inside its own button's handler: keep it until the
        // frame ends.
        result->retain();
        result->autorelease();
        result->removeFromParentAndCleanup(true);
        return main;
    }

    MainLayer* m_main = nullptr;
};

ResultToMain g_resultToMain;

} // namespace

void linkResultScreen()
{
    MainLayer::setResultScreenHook([](MainLayer* main) { g_resultToMain.open(main); });
}

} // namespace app
