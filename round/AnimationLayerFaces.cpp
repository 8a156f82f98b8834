// Dressing the round's avatars with the faces the frame composer found.
#include "round/AnimationLayer.h"

#include "round/GameAvatar.h"
#include "round/GameAvatarDelegate.h"

#include "video/FaceRecognizer.h"
#include "video/VideoManager.h"

#include "framework/QMFunctions.h"
#include "ui/CallLambda.h"

#include "engine/actions/Blink.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

#include <random>

using namespace engine;

namespace {

// The generator is seeded once, on the first call, and then kept. The remainder gives 0 to
// kDesignCount - 1, the range initAvatarByIndex accepts.
int randomDesign()
{
    static std::mt19937 random{std::random_device{}()};
    return static_cast<int>(random() % GameAvatar::kDesignCount);
}

} // namespace

// A new avatar of a random design at the place of face `index`, the round
// screen as its listener.
static GameAvatar* newAvatar(AnimationLayer* layer, int index, int& design)
{
    GameAvatar* avatar = GameAvatar::create();
    if (!avatar)
        return nullptr;
    avatar->setScale(0.9f);
    design = randomDesign();
    if (!avatar->initAvatarByIndex(design))
        return nullptr;
    avatar->setPosition(FaceRecognizer::getAvatarPos(index));
    // The listener is found through the parent, so the layer must already sit in the round screen;
    // otherwise the avatar gets none.
    if (auto* listener = dynamic_cast<GameAvatarDelegate*>(layer->getParent()))
        avatar->setDelegate(listener);
    return avatar;
}

void AnimationLayer::placeFaceAvatar(int index, float x, float y, float size, Image* picture, const std::string&)
{
    const Size win = QMWinSize();
    const float w = static_cast<float>(VideoManager::videoWidth());
    const float h = static_cast<float>(VideoManager::videoHeight());
    // The video size is a divisor in the placing below.
    if (!picture || w <= 0 || h <= 0)
        return;
    int design = 0;
    GameAvatar* avatar = newAvatar(this, index, design);
    if (!avatar)
        return;
    // Stays hidden until the face has landed; onGameStart() shows it again, also on the fallback
    // path through loadDefaultFace().
    avatar->setVisible(false);

    Texture2D* texture = Texture2D::createWithImage(picture);
    Sprite* face = texture ? Sprite::createWithTexture(texture) : nullptr;
    Sprite* stencil = Sprite::create(QMStringFromFormat("res/image/GameAvatar/avatar%03d/A_face.png", design));
    ClippingNode* clip = ClippingNode::create(stencil);
    if (!face || !clip) {
        addAvatar(avatar);
        avatar->loadDefaultFace();
        return;
    }
    clip->setAlphaThreshold(0.8f);
    // Fits the face to a width of 125: a picture 250 wide gets 0.5.
    const float faceScale = 125.0f / face->getContentSize().width;
    face->setScale(faceScale);
    face->setPosition(avatar->adjustFacePos());
    clip->addChild(face);
    clip->setVisible(false);
    // Undoes faceScale, so the face first shows at 0.7 of its size in the video. With a picture
    // 250 wide, a window of 1280 and a video of 640 the clip gets 1 / 0.5 * 0.7 * 2 = 2.8, and the
    // face is 125 * 2.8 = 350 wide.
    clip->setScale(1.0f / faceScale * 0.7f * (win.width / w));
    // Video rows count downwards and the layer upwards, so y 0 becomes the window's height.
    const Point onScreen(x * win.width / w, win.height - y * win.height / h);
    addChild(clip);
    clip->setPosition(onScreen);

    // The marker shows where the face was found before it flies onto the head.
    Scale9Sprite* marker = Scale9Sprite::create("res/image/face_target.png");
    auto fly = [this, clip, avatar, marker] {
        clip->setVisible(true);
        if (marker)
            marker->removeFromParent();
        Point target = avatar->getHead() ? avatar->getHead()->convertToWorldSpace(avatar->getFacePosNormal())
                                         : avatar->getPosition();
        // The clip is a child of this layer, so the world position of the head has to be turned
        // into the layer's coordinates before the move.
        target = convertToNodeSpace(target);
        clip->runAction(Sequence::create(Spawn::create(MoveTo::create(0.7f, target), ScaleTo::create(0.7f, 0.7f)),
                                         CallLambda::create([clip, avatar] {
                                             // The face goes onto the head before onGameStart()
                                             // shows the avatar, so no head appears without one.
                                             avatar->addFaceToHead(clip);
                                             avatar->onGameStart();
                                         })));
    };
    if (marker) {
        // Both sides use the width ratio, which keeps the marker at 2 to 3 whatever the window's
        // shape.
        marker->setPreferredSize(Size(2 * size * win.width / w, 3 * size * win.width / w));
        marker->setPosition(onScreen);
        marker->setScale(1.2f);
        addChild(marker);
        // Shrinks onto the face, blinks twice and only then starts the flight, 0.2 seconds in all.
        marker->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), Blink::create(0.1f, 2), CallLambda::create(fly)));
    } else {
        fly();
    }
    addAvatar(avatar);
}

// Uses the place of face 0 and has no flight: the drawn face is put on at once and the avatar
// starts moving.
void AnimationLayer::placeDefaultAvatar()
{
    int design = 0;
    GameAvatar* avatar = newAvatar(this, 0, design);
    if (!avatar)
        return;
    addAvatar(avatar);
    avatar->loadDefaultFace();
}
