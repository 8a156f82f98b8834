/*
 * Checks who receives hardware keys and accelerometer samples, and when. Some tests drive a
 * dispatcher directly with plain delegates; the others run layers in a scene, inject input and
 * step frames, since injected input is delivered by the next frame. Keys go to the delegate
 * registered last, while a sample goes to the registered listeners. The order of calls is read
 * back from a shared journal.
 */
#include "director_test_support.h"

#include "engine/input/Acceleration.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/InputInjection.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::Journal;

namespace {

// Registers with a dispatcher without being a layer, which keeps the scene out of the dispatcher
// tests.
struct Key : KeypadDelegate {
    std::string name;
    Journal* journal = nullptr;
    // Optional; lets a test change the dispatcher from inside the callback.
    std::function<void()> onBack;
    Key(std::string n, Journal* j) : name(std::move(n)), journal(j) {}
    void keyBackClicked() override
    {
        // Written before the hook runs, so the entry is there whatever the hook does to the
        // registration.
        journal->push_back("back " + name);
        if (onBack)
            onBack();
    }
    void keyMenuClicked() override { journal->push_back("menu " + name); }
};

struct InputLayer : Layer {
    std::string name;
    Journal* journal = nullptr;
    std::vector<Acceleration> samples;
    static InputLayer* make(const std::string& name, Journal* journal)
    {
        // The layer is autoreleased: a parent has to take it, or the test has to retain it, before
        // a frame drains the pool.
        auto* layer = createAutoreleased<InputLayer>();
        layer->name = name;
        layer->journal = journal;
        return layer;
    }
    void keyBackClicked() override { journal->push_back("back " + name); }
    void didAccelerate(Acceleration* sample) override
    {
        // Stores a copy, so the values can be read after the delivery is over.
        samples.push_back(*sample);
        journal->push_back("sample " + name);
    }
};

using KeypadTest = enginetest::DirectorTest;
using AccelerometerTest = enginetest::DirectorTest;

} // namespace

TEST(KeypadDispatcherTest, KeysGoToTheLatestOnlyWhichMayRemoveItself)
{
    KeypadDispatcher keypad;
    Journal journal;
    Key a("a", &journal), b("b", &journal), c("c", &journal);
    keypad.addDelegate(&a);
    keypad.addDelegate(&b);
    keypad.addDelegate(&c);
    // c unregisters itself while its own key is being delivered, so the dispatcher must cope with
    // its list changing under the call.
    c.onBack = [&] { keypad.removeDelegate(&c); };

    // The first Back goes to c, which leaves; the second finds b as the latest, and so does Menu.
    // a hears nothing, as a key is not passed further down.
    EXPECT_TRUE(keypad.dispatchKeypad(KeypadKey::Back));
    keypad.dispatchKeypad(KeypadKey::Back);
    keypad.dispatchKeypad(KeypadKey::Menu);
    EXPECT_EQ(journal, (Journal{"back c", "back b", "menu b"}));

    // Registering again makes a delegate the latest.
    keypad.addDelegate(&a);
    journal.clear();
    keypad.dispatchKeypad(KeypadKey::Back);
    EXPECT_EQ(journal, (Journal{"back a"}));
    // c has left and a was moved rather than entered twice, which leaves a and b.
    EXPECT_EQ(keypad.getDelegateCount(), 2u);
}

TEST(KeypadDispatcherTest, ADelegateThatGoesLeaves)
{
    KeypadDispatcher keypad;
    Journal journal;
    Key a("a", &journal);
    keypad.addDelegate(&a);
    {
        // This delegate is destroyed at the end of the block without being removed first. Its
        // pointer must leave the dispatcher with it, or the next key would be sent to freed
        // memory.
        Key gone("gone", &journal);
        keypad.addDelegate(&gone);
    }
    keypad.dispatchKeypad(KeypadKey::Back);
    EXPECT_EQ(journal, (Journal{"back a"}));
    keypad.removeDelegate(&a);
    // With no delegate left the dispatcher answers false, which tells the caller that nobody took
    // the key.
    EXPECT_FALSE(keypad.dispatchKeypad(KeypadKey::Back));
}

TEST_F(KeypadTest, KeypadLayersRegisterOnEnterAndLeaveOnExit)
{
    Scene* scene = Scene::create();
    InputLayer* below = InputLayer::make("below", &journal);
    // Switched on before the layer is on stage; the registration follows when the scene runs.
    below->setKeypadEnabled(true);
    scene->addChild(below);
    runScene(scene);

    InputLayer* popup = InputLayer::make("popup", &journal);
    popup->setKeypadEnabled(true);
    scene->addChild(popup);
    // An injected key waits for the next frame, so the journal is still empty right after the
    // call.
    input::injectBackKey();
    EXPECT_TRUE(journal.empty());
    frames(1);
    // Leaving the stage unregisters the popup, which makes the layer below the latest again for
    // the second key.
    popup->removeFromParent();
    input::injectBackKey();
    frames(1);
    EXPECT_EQ(journal, (Journal{"back popup", "back below"}));

    // Switched on while running: registered at once.
    InputLayer* late = InputLayer::make("late", &journal);
    scene->addChild(late);
    // It registers after the layer below did, so the key is now its own.
    late->setKeypadEnabled(true);
    journal.clear();
    input::injectBackKey();
    frames(1);
    EXPECT_EQ(journal, (Journal{"back late"}));
}

TEST_F(AccelerometerTest, OneSamplePerFrameTheLatestWins)
{
    Scene* scene = Scene::create();
    InputLayer* layer = InputLayer::make("l", &journal);
    layer->setAccelerometerEnabled(true);
    scene->addChild(layer);
    runScene(scene);

    // Three samples fall into one frame. They are neither queued nor averaged: the layer gets one
    // call with the last values, y 0.1 and z 0.9.
    input::injectAcceleration(0.1, 0.2, 0.3);
    input::injectAcceleration(0.0, -1.0, 0.0);
    input::injectAcceleration(0.0, 0.1, 0.9);
    frames(1);
    ASSERT_EQ(layer->samples.size(), 1u);
    EXPECT_DOUBLE_EQ(layer->samples[0].y, 0.1);
    EXPECT_DOUBLE_EQ(layer->samples[0].z, 0.9);

    // The old sample is not repeated, so the count stays at 1.
    frames(2); // no new samples: nothing delivered
    EXPECT_EQ(layer->samples.size(), 1u);
}

TEST_F(AccelerometerTest, OnlyRunningLayersThatAskedGetSamples)
{
    Scene* scene = Scene::create();
    InputLayer* on = InputLayer::make("on", &journal);
    on->setAccelerometerEnabled(true);
    InputLayer* off = InputLayer::make("off", &journal);
    scene->addChild(on);
    scene->addChild(off);
    runScene(scene);
    InputLayer* offStage = InputLayer::make("offStage", &journal);
    // It has no parent, so without this reference the next frame's pool drain would free it. It
    // asks for samples but never enters the stage, so it must stay out of both journals.
    offStage->retain();
    offStage->setAccelerometerEnabled(true);

    input::injectAcceleration(0, 0, 1);
    frames(1);
    EXPECT_EQ(journal, (Journal{"sample on"}));

    // The two layers swap roles while the scene runs: one registers at once, the other unregisters
    // by leaving.
    off->setAccelerometerEnabled(true);
    on->removeFromParent();
    journal.clear();
    input::injectAcceleration(0, 0, 1);
    frames(1);
    EXPECT_EQ(journal, (Journal{"sample off"}));
    offStage->release();
}

// Works on a lone accelerometer, with no scene or frames, so each delivery is an explicit call.
TEST(AccelerometerUnitTest, DelegateRemovedDuringDeliveryIsSkipped)
{
    struct Listener : AccelerometerDelegate {
        std::function<void()> onSample;
        int count = 0;
        void didAccelerate(Acceleration*) override
        {
            ++count;
            if (onSample)
                onSample();
        }
    };
    Accelerometer accelerometer;
    Listener first, second;
    accelerometer.addDelegate(&first);
    accelerometer.addDelegate(&second);
    // The first listener removes the second while the sample is still being handed round. The
    // second must then be passed over, although it was registered when the delivery began.
    first.onSample = [&] { accelerometer.removeDelegate(&second); };
    accelerometer.setSample(Acceleration{0, 0, 1, 0});
    // True means that a sample was waiting. Delivery uses it up, so the second call below finds
    // nothing and answers false.
    EXPECT_TRUE(accelerometer.deliverPending());
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(accelerometer.getDelegateCount(), 1u);
    EXPECT_FALSE(accelerometer.deliverPending());
}
