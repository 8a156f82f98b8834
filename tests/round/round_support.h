/*
 * Gives round tests a private external storage folder and a GL fixture with a fake camera size,
 * ready-made rounds and pixel checks. OwnExternalStorage works through the TUMBLEQUIZ_HOME
 * environment variable, so it has to be alive before any code looks the folder up. RoundGLTest
 * adds its search path and camera answers on top of the base fixture and takes them back before
 * the base is torn down. For drawing, a node such as flatSprite's goes through render, pixel picks
 * a colour out of the result and near compares it.
 */
#pragma once

#include "ui/ui_support.h"

#include "video/VideoManager.h"

#include "game/Card.h"
#include "game/PlayRound.h"
#include "game/Player.h"

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Sprite.h"

#include "host/JavaBridge.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace roundtest {

inline constexpr const char* kActivity = "com/pelmarigons/tumblequiz/GameActivity";
inline constexpr const char* kStringSignature = "()Ljava/lang/String;";

// The phone's external storage in a folder of the running test, so that
// round files (video, still picture, word times) of tests running in
// parallel do not meet; the writable directory is not moved.
class OwnExternalStorage {
public:
    OwnExternalStorage()
    {
        // The value is copied into a string before setenv runs, because setenv may invalidate the
        // pointer that getenv returned.
        const char* home = std::getenv("TUMBLEQUIZ_HOME");
        m_saved = home ? home : "";
        m_hadHome = home != nullptr;
        setenv("TUMBLEQUIZ_HOME", uitest::tempDir("home").c_str(), 1);
    }
    ~OwnExternalStorage()
    {
        // An unset variable and an empty one are different states, so the flag decides whether to
        // put the old value back or to remove the variable.
        if (m_hadHome)
            setenv("TUMBLEQUIZ_HOME", m_saved.c_str(), 1);
        else
            unsetenv("TUMBLEQUIZ_HOME");
    }
    // A copy would restore the environment a second time, at the wrong moment.
    OwnExternalStorage(const OwnExternalStorage&) = delete;
    OwnExternalStorage& operator=(const OwnExternalStorage&) = delete;

private:
    std::string m_saved;
    bool m_hadHome = false;
};

// A headless GL test whose Java side reports a camera frame size, with the
// build's resources (the recording shaders among them) on the search path.
class RoundGLTest : public uitest::UiGLTest {
protected:
    void SetUp() override
    {
        uitest::UiGLTest::SetUp();
        // Saved before the build folder is added, so TearDown can put back exactly the list that
        // was there.
        m_searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TQ_BINARY_DIR) + "/");
        setVideoSize(640, 480);
    }
    void TearDown() override
    {
        // The lambdas registered by setVideoSize are removed here so that they do not answer in a
        // later test.
        host::JavaBridge& bridge = host::JavaBridge::shared();
        bridge.unregister(kActivity, "getVideoWidth", kStringSignature);
        bridge.unregister(kActivity, "getVideoHeight", kStringSignature);
        VideoManager::resetVideoSize();
        engine::FileUtils::getInstance()->setSearchPaths(m_searchPaths);
        PlayRound::destroyInstance();
        Player::destroyInstance();
        uitest::UiGLTest::TearDown();
    }

    // May be called again within a test to change the size. The numbers are returned as strings,
    // since the Java signature returns a String, and the reset comes last, when both new answers
    // are in place.
    static void setVideoSize(int width, int height)
    {
        host::JavaBridge& bridge = host::JavaBridge::shared();
        bridge.registerStatic(kActivity, "getVideoWidth", kStringSignature,
                              [width](const std::vector<host::Value>&) { return host::Value(std::to_string(width)); });
        bridge.registerStatic(kActivity, "getVideoHeight", kStringSignature,
                              [height](const std::vector<host::Value>&) { return host::Value(std::to_string(height)); });
        VideoManager::resetVideoSize();
    }

    // A round of the given words (a custom deck, so no tables are needed).
    static void playWords(const std::string& deck, std::initializer_list<const char*> words)
    {
        Player* player = Player::shared();
        // With the old cards gone, index 0 below means the deck added here.
        player->getCustomCards().clear();
        Card card;
        card.name = deck;
        card.type = 1;
        for (const char* word : words)
            card.addQuestion(Question(word, "", ""));
        player->addCustomCard(card);
        player->currentCustomCardIndex = 0;
        PlayRound::shared()->newRound(deck, false, &card);
    }

    // A sprite of one flat colour.
    static engine::Sprite* flatSprite(engine::Color4B colour, int width, int height)
    {
        // Four bytes a pixel: a 4 by 2 sprite needs 32 bytes.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height) * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = colour.r;
            rgba[i + 1] = colour.g;
            rgba[i + 2] = colour.b;
            rgba[i + 3] = colour.a;
        }
        engine::RefPtr<engine::Image> image(engine::Image::createWithRawData(rgba.data(), width, height, false));
        // Colour parts are turned into numbers, not characters: red at 4 by 2 gives
        // "roundtest-flat-255-0-0-4x2". The size is in the key so that equal colours of different
        // sizes do not share a texture.
        std::string key = "roundtest-flat-" + std::to_string(colour.r) + "-" + std::to_string(colour.g) + "-" +
                          std::to_string(colour.b) + "-" + std::to_string(width) + "x" + std::to_string(height);
        return engine::Sprite::createWithTexture(engine::TextureCache::getInstance()->addImage(image.get(), key));
    }

    // The node drawn alone into a fresh texture; RGBA rows, bottom row first.
    static std::vector<unsigned char> render(engine::Node* node, int width, int height)
    {
        engine::RefPtr<engine::RenderTextureNode> target(engine::RenderTextureNode::create(width, height));
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height) * 4);
        // Without a render target the result is empty, so callers must check for that before
        // reading pixels from it.
        if (!target)
            return {};
        target->renderNodes({node}, engine::Color4F(0, 0, 0, 1));
        target->readPixels(pixels.data(), 0, 0, width, height);
        return pixels;
    }

    // Rows count from the bottom, as render delivers them, and x and y must lie inside the
    // picture. At width 10, the pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    static engine::Color4B pixel(const std::vector<unsigned char>& rgba, int width, int x, int y)
    {
        std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return engine::Color4B(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]);
    }

    // Compares red, green and blue, not alpha. The tolerance is inclusive: with 8, a channel of
    // 108 is near 100 and 109 is not.
    static ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 8)
    {
        auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
        if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                             << ") is not near (" << int(expected.r) << ", " << int(expected.g) << ", "
                                             << int(expected.b) << ")";
    }

private:
    std::vector<std::string> m_searchPaths;
};

} // namespace roundtest
