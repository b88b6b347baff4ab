/*
 * Builds one of two demo scenes, picked by the kind given to create. The sampler stacks particles
 * and a label over a loaded layout. The sprite scene loads its sheet first, because the gems are
 * looked up by frame name, then adds backdrop, gem row, logo and a touch listener. Each touch that
 * begins goes to spawnAt, which draws its gem from the same helper as the row.
 */
#include "DemoScene.h"

#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/input/EventDispatcher.h"
#include "engine/particles/ParticleExplosion.h"
#include "engine/particles/ParticleFire.h"
#include "engine/text/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

namespace {
const char* const kSheet = "Sampler/Sampler.plist";
const char* const kGems[] = {"gem_red.png", "gem_blue.png", "gem_green.png", "gem_yellow.png", "gem_purple.png"};

// The index wraps at five, so a growing counter cycles through the colours: 7 gives gem_green.png.
// It must not be negative, or the remainder would index before the array. When the frame name
// yields no sprite, a plain one takes its place, since callers use the result unchecked.
Sprite* gem(int i) {
    Sprite* s = Sprite::createWithSpriteFrameName(kGems[i % 5]);
    return s ? s : Sprite::create();
}
}  // namespace

DemoScene* DemoScene::create(Kind kind) {
    return createAutoreleased<DemoScene>([kind](DemoScene* s) { return s->initWithKind(kind); });
}

// The base scene has to initialise first; if it fails, nothing is added and the failure is
// returned.
bool DemoScene::initWithKind(Kind kind) {
    if (!Scene::init()) return false;
    return kind == Kind::Sampler ? initSampler() : initSprites();
}

bool DemoScene::initSampler() {
    Size vs = Director::getInstance()->getVisibleSize();
    Node* layout = ui::LayoutLoader::createNode("layouts/Sampler/Sampler.json");
    // A layout that did not load is skipped, and the particles and label still appear.
    if (layout) addChild(layout);
    auto* fire = ParticleFire::createWithTotalParticles(120);
    fire->setPosition(130, 90);
    addChild(fire, 10);
    auto* burst = ParticleExplosion::createWithTotalParticles(150);
    burst->setPosition(vs.width - 130, 110);
    burst->setDuration(-1);  // keeps bursting, so every screenshot shows particles
    addChild(burst, 10);
    auto* ttf = Label::createWithTTF("TrueType label, wrapped inside its box", "Fonts/Marker Felt.ttf", 26,
                                     Size(300, 0), TextHAlignment::CENTER);
    ttf->setPosition(vs.width / 2, 75);
    addChild(ttf, 10);
    return true;
}

bool DemoScene::initSprites() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    Size vs = Director::getInstance()->getVisibleSize();

    addChild(LayerGradient::create(Color4B(30, 40, 90, 255), Color4B(90, 30, 60, 255)), -10);
    auto* band = LayerColor::create(Color4B(255, 255, 255, 60), vs.width, 160);
    // Taking off half of the band's 160 height centres it on the gem row.
    band->setPosition(0, vs.height * 0.5f - 80);
    addChild(band, -5);

    // A row of gems bobbing, each with its own look.
    for (int i = 0; i < 5; ++i) {
        Sprite* s = gem(i);
        // Five gems split the width into six equal gaps: at a width of 960 they stand at 160, 320,
        // 480, 640 and 800.
        s->setPosition(vs.width * (i + 1) / 6.f, vs.height * 0.5f);
        addChild(s);
        // The two moves cancel out, so the endless loop does not drift.
        auto* bob = Sequence::create(MoveBy::create(0.6f, Vec2(0, 40)), MoveBy::create(0.6f, Vec2(0, -40)), nullptr);
        s->runAction(RepeatForever::create(bob));
        // These looks run alongside the bob, which gem 0 keeps as its only motion.
        switch (i) {
            case 1: s->runAction(RepeatForever::create(RotateBy::create(2.f, 360.f))); break;
            case 2:
                s->setFlippedX(true);
                s->setScale(1.4f);
                break;
            case 3:
                // Ending on white, the starting tint, lets the loop restart without a jump.
                s->runAction(RepeatForever::create(
                    Sequence::create(TintTo::create(0.8f, 255, 120, 120), TintTo::create(0.8f, 255, 255, 255), nullptr)));
                break;
            case 4:
                s->runAction(RepeatForever::create(
                    Sequence::create(FadeTo::create(0.7f, 90), FadeTo::create(0.7f, 255), nullptr)));
                break;
            default: break;
        }
    }

    Sprite* logo = Sprite::create("SplashScene/TarskLogo.png");
    if (logo) {
        logo->setPosition(vs.width / 2, vs.height * 0.8f);
        addChild(logo);
        logo->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(1.f, 1.08f), ScaleTo::create(1.f, 1.f), nullptr)));
    }

    auto* listener = EventListenerTouchOneByOne::create();
    // The lambda keeps a raw this, so the listener must not outlive the scene it is registered
    // against.
    listener->onTouchBegan = [this](Touch* touch) {
        spawnAt(touch->getLocation());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// The gem starts 200 above the point and falls by the same 200, so a touch at (300, 150) starts it
// at (300, 350) and it lands on the touch. Both numbers must change together.
void DemoScene::spawnAt(const Vec2& p) {
    Sprite* s = gem(spawned_++);
    s->setPosition(p + Vec2(0, 200));
    addChild(s, 5);
    s->runAction(EaseBounceOut::create(MoveBy::create(0.8f, Vec2(0, -200))));
}
