// The quest scene's set-up, its touches, the damage-per-second meter, the HUD and the way out. The fight
// itself is in QuestSceneFight.cpp.

#include "Quest/QuestScene.h"

#include <algorithm>
#include <cstdlib>

#include "Menus/MenuScene.h"
#include "Objectives/TutorialManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/HUDType.h"
#include "Quest/EnemyRewardsManager.h"
#include "Quest/QuestCharacterView.h"
#include "Quest/ToolBox.h"
#include "Weapons/WeaponManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TransitionFade.h"
#include "engine/text/Label.h"

namespace {

// The three places are in the stage background's own coordinates. Its children move with the
// ground, so the height ratio is not applied to them separately.
struct StageLook {
    engine::Color3B colour;
    const char* music;
    engine::Vec2 enemy;
    engine::Vec2 hero;
    engine::Vec2 fog;
};

// Stages 5 and 6 were never given a fog place; theirs lie in the band the others use (240 to 280
// above the ground's foot), across the whole width.
const StageLook kStages[kQuestStageCount] = {
    {{46, 160, 156}, "res/SFX/level1.mp3", {390, 342}, {390, 300}, {250, 250}},
    {{50, 167, 158}, "res/SFX/level2.mp3", {390, 342}, {390, 300}, {0, 240}},
    {{93, 27, 141}, "res/SFX/level3.mp3", {390, 342}, {390, 300}, {0, 260}},
    {{186, 120, 42}, "res/SFX/level4.mp3", {390, 342}, {390, 300}, {0, 280}},
    {{65, 41, 41}, "res/SFX/level5.mp3", {390, 342}, {390, 300}, {0, 270}},
    {{18, 35, 59}, "res/SFX/level6.mp3", {390, 325}, {330, 220}, {0, 260}},
    {{44, 159, 160}, "res/SFX/level7.mp3", {390, 315}, {390, 250}, {0, 260}},
};
// Given for a stage outside the table. The other lookups have their own fallbacks: no music, the
// first row's enemy and hero places, and a zero fog place.
const engine::Color3B kOtherStageColour(53, 173, 153);

constexpr const char* kBlastFrameFormat = "BlastAnim/BlastAnim00%02d.png";
constexpr const char* kBlastFirstFrame = "BlastAnim/BlastAnim0001.png";
// The animation skips the first four images: frames 5 to 24 are 20 images, 0.8 s at 0.04 s each.
constexpr int kBlastFirst = 5;
constexpr int kBlastLast = 24;
constexpr float kBlastDelay = 0.04f;
constexpr const char* kTapFrameFormat = "TapFX/TapFXAnim00%02d.png";
constexpr const char* kTapRestingFrame = "TapFX/TapFXAnim0007.png";
// Eight frames at 0.01 s make a tap effect last about 0.08 s, which is how soon its sprite can be
// used again.
constexpr int kTapFrames = 8;
constexpr float kTapDelay = 0.01f;
constexpr float kEffectScale = 2.f;

constexpr float kDesignWidth = 768.f;
constexpr float kColourRectHeight = 1500.f;
constexpr float kFootRectHeight = 350.f;
constexpr uint8_t kGradientOpacity = 178;
constexpr float kExitFadeSeconds = 1.f;

// The damage-per-second meter's accumulators, shared by the process as the meter reads them.
unsigned _questTapCount = 0;
float _questElapsedSeconds = 0.f;

bool inStageRange(int stage) {
    return stage >= 0 && stage < kQuestStageCount;
}

// Both ends of the range are included. Unknown frames are skipped, and the result is null when
// none is found.
engine::Animation* animationOf(const char* format, int first, int last, float delay) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = first; i <= last; ++i)
        if (engine::SpriteFrame* f = cache->getSpriteFrameByName(engine::stringFormat(format, i)))
            frames.push_back(f);
    return frames.empty() ? nullptr : engine::Animation::createWithSpriteFrames(frames, delay);
}

}  // namespace

// ---- stage constants ----------------------------------------------------------------------------

engine::Color3B QuestScene::stageColour(int stage) {
    return inStageRange(stage) ? kStages[stage].colour : kOtherStageColour;
}

const char* QuestScene::stageMusic(int stage) {
    return inStageRange(stage) ? kStages[stage].music : nullptr;
}

engine::Vec2 QuestScene::enemyPositionForStage(int stage) {
    return kStages[inStageRange(stage) ? stage : 0].enemy;
}

engine::Vec2 QuestScene::heroPositionForStage(int stage) {
    return kStages[inStageRange(stage) ? stage : 0].hero;
}

engine::Vec2 QuestScene::getFogPositionForStage(QuestStage stage) {
    return inStageRange(stage) ? kStages[stage].fog : engine::Vec2::ZERO;
}

engine::Texture2D* QuestScene::textureWithSizeAndColor(const engine::Rect&, const engine::Color3B& colour) {
    return engine::Texture2D::createWithColor(engine::Color4B(colour, 255));
}

engine::Sprite* QuestScene::rectangleSpriteWithSize(const engine::Rect& rect, const engine::Color3B& colour) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(textureWithSizeAndColor(rect, colour));
    // The scale can be the size itself only because the texture is one pixel. The sprite's content
    // size stays that of the pixel, so anything measuring it has to take the scale into account.
    if (sprite) sprite->setScale(rect.size.width, rect.size.height);
    return sprite;
}

// ---- creation -------------------------------------------------------------------------------------

engine::Scene* QuestScene::createScene(QuestStage stage) {
    engine::Scene* scene = engine::Scene::create();
    QuestScene* layer = create(stage);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

QuestScene* QuestScene::create(QuestStage stage) {
    return engine::createAutoreleased<QuestScene>([stage](QuestScene* q) { return q->initWithStage(stage); });
}

QuestScene::~QuestScene() {
    // Saves the player's record only for a scene whose set-up finished; one that failed half-way
    // is destroyed without writing.
    if (built_) UserData::getInstance()->writeDataToParseUserGameObject(true);
    unscheduleAllCallbacks();
    if (touchListener_ && touchListener_->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_.get());
    // The HUD is a shared instance that this layer only borrowed, so it is taken off before the
    // layer's children go.
    if (hud_) hud_->detachFrom(this);
    // The one member held by a plain owning pointer. Deleting it is also right after a failed
    // set-up, when it may still be null.
    delete rewards_;
}

bool QuestScene::initWithStage(QuestStage stage) {
    if (!engine::Layer::init()) return false;
    if (!inStageRange(stage)) {
        ENGINE_LOG_ERROR("QuestScene: stage %d does not exist; playing stage 0", static_cast<int>(stage));
        stage = kQuestStageWorld1;
    }
    stage_ = stage;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    colour_ = engine::Color3B(0, 0, 0);
    // A visible height of 1280 gives 1280 / 1024 = 1.25. Nodes are first laid out for 1024 and
    // multiplied by this once, in applyYOffsetRatio.
    yRatio_ = visible.height / kLayoutHeight;
    yBase_ = kYBase;
    dps_ = 0.f;
    // The counters live outside the object, so strikes from an earlier quest would otherwise enter
    // this scene's first reading.
    _questTapCount = 0;
    _questElapsedSeconds = 0.f;

    enemies_ = EnemiesManager::create(engine::Vec2(visible.width * 0.5f, visible.height));
    rewards_ = new (std::nothrow) EnemyRewardsManager();
    if (!enemies_ || !rewards_) return false;

    // Comes before the enemy, the hero and the blast because the ground is their parent or gives
    // them their place; without a ground the set-up fails.
    initQuestWorld();
    if (!background_) return false;
    installTouchListener();
    initEnemy(kEnemyTypeNormal);
    initCharacter();
    initBlastAnim();
    initLabels();
    initToolBox();
    // Has to follow the world and the labels, which register their nodes in yScaled_. The tap
    // effects and the HUD come later and are not scaled.
    applyYOffsetRatio();
    // Replaces the 0 stored when the labels were made with their scaled height, the base from
    // which keepLabelsOffTheStage starts each time.
    for (auto& [node, y] : labelBlock_) y = node->getPositionY();
    keepLabelsOffTheStage();
    initTapFX();
    initHUD();
    initTutorialConditions();
    schedule(schedule_selector(QuestScene::step));
    schedule(schedule_selector(QuestScene::setDPSLabel), 0.1f);
    schedule(schedule_selector(QuestScene::calculateDPS), 0.2f);
    // From here on the destructor writes the player's record.
    built_ = true;
    checkShowTutorial(kTutorialQuestTap);
    return true;
}

void QuestScene::initStageBGColorAndAmbience() {
    colour_ = stageColour(stage_);
    if (const char* music = stageMusic(stage_))
        engine::AudioEngine::getInstance()->playBackgroundMusic(music, true);
}

void QuestScene::initQuestWorld() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    initStageBGColorAndAmbience();

    colourRect_ = rectangleSpriteWithSize(engine::Rect(0, 0, kDesignWidth, kColourRectHeight), colour_);
    if (colourRect_) {
        colourRect_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        // Starts at 300 before scaling. The ratio later moves this foot but does not stretch the
        // rectangle, whose 1500 points are left to cover the height above.
        colourRect_->setPosition(visible.width * 0.5f, static_cast<float>(yBase_ + 200));
        addChild(colourRect_);
        yScaled_.push_back(colourRect_);
    }
    engine::Sprite* foot =
        rectangleSpriteWithSize(engine::Rect(0, 0, kDesignWidth, kFootRectHeight), engine::Color3B(0, 0, 0));
    if (foot) {
        foot->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        foot->setPosition(visible.width * 0.5f, 0.f);
        addChild(foot);
        yScaled_.push_back(foot);
    }

    // Stages count from 0 but the image folders from 1, so stage 0 loads stage_1. The ground is
    // the one sprite here whose absence makes the whole set-up fail.
    background_ = engine::Sprite::create(engine::stringFormat(kBackgroundFormat, stage_ + 1));
    if (!background_) return;
    background_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    background_->setPosition(0.f, static_cast<float>(yBase_));
    addChild(background_);
    yScaled_.push_back(background_);

    // The sky above the ground darkens towards the top of the screen.
    const engine::Size ground = background_->getContentSize();
    // Measured while the ground is still at its unscaled y of 100. On a 1280-point screen a ground
    // 700 high leaves 480; the ratio later lifts the ground to 125, so the sky ends at 1305, past
    // the screen's top.
    const float skyHeight = visible.height - (background_->getPositionY() + ground.height);
    if (skyHeight > 0.f) {
        if (engine::LayerGradient* sky =
                engine::LayerGradient::create(engine::Color4B(0, 0, 0, 255), engine::Color4B(0, 0, 0, 0))) {
            sky->setContentSize(engine::Size(kDesignWidth, skyHeight));
            sky->setOpacity(kGradientOpacity);
            // In the ground's coordinates, so the gradient begins at its upper edge and follows it
            // when it moves.
            sky->setPosition(0.f, ground.height);
            background_->addChild(sky);
        }
    }

    fog_ = engine::Sprite::create(engine::stringFormat(kFogFormat, stage_ + 1));
    if (fog_) {
        fog_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        fog_->setPosition(getFogPositionForStage(stage_));
        // The z-order puts the fog over the enemy (1) and the blast (2) but behind the hero (4).
        background_->addChild(fog_, kFogZ);
    }
}

void QuestScene::installTouchListener() {
    // Only the touch's beginning strikes.
    touchListener_ = engine::EventListenerTouchOneByOne::createSwallowing(
        [this](engine::Touch* t) { return onTouchBegan(t); });
    if (!touchListener_) return;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener_.get(), this);
}

void QuestScene::initCharacter() {
    hero_ = QuestCharacterView::create();
    if (!hero_) return;
    hero_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    hero_->setPosition(heroPositionForStage(stage_));
    background_->addChild(hero_, kHeroZ);
    // The view is created with the dagger, so entering with another valid weapon also plays the
    // weapon-change sparkle.
    hero_->setCurrentWeapon(getPlayerCurrWeapon());
}

void QuestScene::initBlastAnim() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBlastAtlas);
    blastAnimation_ = animationOf(kBlastFrameFormat, kBlastFirst, kBlastLast, kBlastDelay);
    blast_ = engine::Sprite::createWithSpriteFrameName(kBlastFirstFrame);
    if (!blast_) return;
    blast_->setScale(kEffectScale);
    blast_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // Takes the enemy's own place when there is one, which is why initEnemy runs before this;
    // otherwise the stage table supplies it.
    blast_->setPosition(enemy_ ? enemy_->getPosition() : enemyPositionForStage(stage_));
    background_->addChild(blast_, kBlastZ);
}

void QuestScene::initLabels() {
    const float y = static_cast<float>(yBase_);
    roundInfo_ = engine::Label::createWithBMFont(kTitleFont, getRoundInfoText());
    if (roundInfo_) {
        roundInfo_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        roundInfo_->setPosition(384.f, y + 100.f);
        roundInfo_->setScale(0.3f);
        addChild(roundInfo_);
        yScaled_.push_back(roundInfo_);
    }
    // One row describes a title, its bar and its value. The first two fields point at the scene's
    // label members, so the loop below fills dpsTitle_, strikeValue_ and the others directly.
    struct Title {
        engine::Label** title;
        engine::Label** value;
        const char* text;
        float x;
        engine::Vec2 anchor;
        engine::Vec2 valueAnchor;
        float underline;
        engine::Color3B colour;
    };
    const Title titles[2] = {
        {&dpsTitle_, &dpsValue_, "Damage/Sec", 25.f, engine::Vec2::ANCHOR_BOTTOM_LEFT,
         engine::Vec2::ANCHOR_TOP_LEFT, 210.f, engine::Color3B(0, 128, 255)},
        {&strikeTitle_, &strikeValue_, "Strike Damage", 753.f, engine::Vec2::ANCHOR_BOTTOM_RIGHT,
         engine::Vec2::ANCHOR_TOP_RIGHT, 260.f, engine::Color3B(0, 255, 0)},
    };
    for (const Title& t : titles) {
        *t.title = engine::Label::createWithBMFont(kTitleFont, t.text);
        if (*t.title) {
            (*t.title)->setAnchorPoint(t.anchor);
            (*t.title)->setPosition(t.x, y + 210.f);
            (*t.title)->setScale(0.4f);
            addChild(*t.title);
            yScaled_.push_back(*t.title);
            // The 0 is a placeholder; initWithStage stores the real height once the ratio has been
            // applied.
            labelBlock_.emplace_back(*t.title, 0.f);
        }
        if (engine::Sprite* bar = rectangleSpriteWithSize(engine::Rect(0, 0, t.underline, 5.f), t.colour)) {
            bar->setAnchorPoint(t.anchor);
            // With yBase_ at 100 the title stands at 310, the bar at 295 and the value hangs from
            // 290. The ratio multiplies these heights, so the gaps grow with them: at 1.25 they
            // become 387.5, 368.75 and 362.5.
            bar->setPosition(t.x, y + 210.f - 15.f);
            addChild(bar);
            yScaled_.push_back(bar);
            labelBlock_.emplace_back(bar, 0.f);
        }
        *t.value = engine::Label::createWithBMFont(kValueFont, "0");
        if (*t.value) {
            (*t.value)->setAnchorPoint(t.valueAnchor);
            (*t.value)->setPosition(t.x, y + 210.f - 20.f);
            (*t.value)->setScale(0.6f);
            addChild(*t.value);
            yScaled_.push_back(*t.value);
            labelBlock_.emplace_back(*t.value, 0.f);
        }
    }
    unlockedBanner_ = engine::Sprite::create(kStageUnlockedImage);
    if (unlockedBanner_) {
        unlockedBanner_->setVisible(false);
        addChild(unlockedBanner_);
    }
}

void QuestScene::initToolBox() {
    toolBox_ = ToolBox::create();
    if (!toolBox_) return;
    addChild(toolBox_);
    toolBox_->setWeaponSelectbackFunc(this, callfuncN_selector(QuestScene::toolBoxCallback));
    toolBox_->selectWeapon(getPlayerCurrWeapon());
}

// Multiplies the current heights in place, so a second call over the same nodes would scale them
// twice.
void QuestScene::applyYOffsetRatio() {
    for (engine::Node* node : yScaled_) node->setPositionY(node->getPositionY() * yRatio_);
}

// The content size is unscaled and the anchor says how much lies above the node's y. A title 100
// high at scale 0.4, anchored at its bottom, reaches 40 above its position. Without titles the
// result is 0.
float QuestScene::labelsTop() const {
    float top = 0.f;
    for (const engine::Label* title : {dpsTitle_, strikeTitle_}) {
        if (!title) continue;
        const float above =
            title->getContentSize().height * title->getScaleY() * (1.f - title->getAnchorPoint().y);
        top = std::max(top, title->getPositionY() + above);
    }
    return top;
}

void QuestScene::keepLabelsOffTheStage() {
    // The labels climb with the screen's height faster than the stage does: on the tallest screens (640
    // wide) and the stages whose enemy stands lower they would reach its feet. There they come down as
    // far as needed, and no further.
    for (const auto& [node, y] : labelBlock_) node->setPositionY(y);
    if (!background_) return;
    const float feet = background_->getPositionY() + enemyPositionForStage(stage_).y;
    const float lower = labelsTop() - feet;
    if (lower <= 0.f) return;
    // On a 1600-point screen the ratio is 1.5625 and the titles stand at 484.375; if they are 40
    // high they reach 524.375. An enemy at 315 on a ground at 156.25 has its feet at 471.25, so
    // the block comes down by 53.125.
    for (const auto& [node, y] : labelBlock_) node->setPositionY(y - lower);
}

// The result is in the scene's coordinates, hence the ground's y added to the hero's; a missing
// sprite counts as 0. It depends on where the labels are now, so keepLabelsOffTheStage should have
// run for the current stage.
float QuestScene::getRewardLandingY() const {
    const float ground =
        (background_ ? background_->getPositionY() : 0.f) + (hero_ ? hero_->getPositionY() : 0.f);
    // A reward resting on a title would hide it: those reach above the ground on the tallest screens.
    return std::max(ground, labelsTop() + kLabelClearance);
}

void QuestScene::initTapFX() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTapAtlas);
    for (int i = 0; i < kTapEffects; ++i) {
        tapAnimations_[static_cast<size_t>(i)] = animationOf(kTapFrameFormat, 1, kTapFrames, kTapDelay);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(kTapRestingFrame);
        tapSprites_[static_cast<size_t>(i)] = sprite;
        if (!sprite) continue;
        // Keeps the first run below unseen; showTapEffect makes the sprite visible when a touch
        // needs it.
        sprite->setVisible(false);
        sprite->setScale(kEffectScale);
        addChild(sprite, kTapZ);
        // Played once at the start, so every effect begins as one that has finished.
        if (tapAnimations_[static_cast<size_t>(i)])
            sprite->runAction(engine::Animate::create(tapAnimations_[static_cast<size_t>(i)].get()));
    }
}

void QuestScene::initHUD() {
    HUD* hud = HUD::getInstance();
    // The reference keeps the shared HUD alive for as long as the scene may still have to detach
    // it.
    hud_ = hud;
    if (!hud) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    hud->setHUDType(kHUDTypeQuest);
    // Places the strip so that its upper edge meets the top of the visible area, using the HUD's
    // own height instead of the scaled layout.
    hud->setPosition(0.f, visible.height - static_cast<float>(hud->getHUDHeight()));
    hud->moveToParent(this, 0);
    hud->scheduleUpdates();
    hud->backPauseBtnCallbackFunc(this, callfunc_selector(QuestScene::hudCallbackFunction));
}

void QuestScene::initTutorialConditions() {
    TutorialManager* tutorials = TutorialManager::getInstance();
    // The order fixes the slots of tutorialShown_: the tap hint is 0, the general's clock 1 and
    // the generals 2.
    const TutorialID ids[3] = {kTutorialQuestTap, kTutorialQuestGeneralClock, kTutorialQuestGenerals};
    for (int i = 0; i < 3; ++i)
        tutorialShown_[static_cast<size_t>(i)] = tutorials->CheckIfTutorialHasBeenShown(ids[i]);
}

engine::Sprite* QuestScene::getTapEffect(int i) const {
    return i >= 0 && i < kTapEffects ? tapSprites_[static_cast<size_t>(i)] : nullptr;
}

// ---- touches and the meter ----------------------------------------------------------------------------

bool QuestScene::onTouchBegan(engine::Touch* touch) {
    // A touch that arrives here with the tray open closes it and still counts as a strike.
    if (toolBox_ && toolBox_->getTrayState() == kTrayStateOpen) toolBox_->closeTray();
    showTapEffect(touch->getLocation());
    ++_questTapCount;
    if (hero_) hero_->setSwordSwingAction(false);
    // The damage is looked up at each strike, so a newly equipped weapon counts from the next
    // touch. Without an enemy the swing and the tap count still happen.
    if (enemy_) enemy_->hitEnemy(getPlayerWeaponDPS());
    return true;
}

void QuestScene::showTapEffect(const engine::Vec2& at) {
    for (int i = 0; i < kTapEffects; ++i) {
        engine::Sprite* sprite = tapSprites_[static_cast<size_t>(i)];
        engine::Animation* animation = tapAnimations_[static_cast<size_t>(i)].get();
        // A sprite with no running action is free, so the first free one of the five is taken. The
        // check also passes over slots whose sprite or animation could not be made.
        if (!sprite || !animation || sprite->getNumberOfRunningActions() != 0) continue;
        sprite->setVisible(true);
        // Hidden again when it ends: nothing stays where a finger was.
        sprite->runAction(
            engine::Sequence::create(engine::Animate::create(animation), engine::Hide::create(), nullptr));
        // The touch gives a place on the screen, while the sprite is a child of this layer, so the
        // point is converted.
        sprite->setPosition(convertToNodeSpace(at));
        sprite->setRotation(static_cast<float>(lrand48() % 360));
        sprite->setFlippedX(lrand48() % 2 == 0);
        sprite->setFlippedY(lrand48() % 2 == 0);
        return;
    }
    // All five are still playing: this strike shows none.
}

void QuestScene::calculateDPS(float dt) {
    _questElapsedSeconds += dt;
    // Shorter intervals are carried over to the next call, which also keeps the divisor above
    // zero. Three strikes in 0.2 s with a damage of 10 read 3 / 0.2 * 10 = 150; an interval
    // without strikes reads 0.
    if (_questElapsedSeconds > 0.1f) {
        // The strikes of the interval are valued at the weapon held now, even those made before a
        // change of weapon.
        dps_ = static_cast<float>(_questTapCount) / _questElapsedSeconds *
               static_cast<float>(getPlayerWeaponDPS());
        _questTapCount = 0;
        _questElapsedSeconds = 0.f;
    }
}

void QuestScene::setDPSLabel(float) {
    if (dpsValue_) dpsValue_->setString(engine::stringFormat("%.1f", static_cast<double>(dps_)));
}

Weapons QuestScene::getPlayerCurrWeapon() {
    return UserData::getInstance()->getWeaponEquipped();
}

int QuestScene::getPlayerWeaponDPS() {
    WeaponManager* manager = WeaponManager::getInstance();
    // A missing manager and an unknown weapon both end in 0, so a strike is still passed to the
    // enemy, with no damage.
    const Weapon* weapon = manager ? manager->getWeaponWithID(getPlayerCurrWeapon()) : nullptr;
    return weapon ? weapon->getWeaponDPS() : 0;
}

// ---- the way out -------------------------------------------------------------------------------------

void QuestScene::hudCallbackFunction() {
    // The menu is built before anything is taken apart, so a failure leaves the quest running with
    // its HUD.
    engine::Scene* menu = MenuScene::createScene();
    if (!menu) {
        ENGINE_LOG_ERROR("QuestScene: the main menu could not be built; staying in the quest");
        return;
    }
    // The strip moves on with the player; the menu takes it in.
    if (hud_) hud_->detachFrom(this);
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kExitFadeSeconds, menu, engine::Color3B::BLACK);
    // Without a fade the menu replaces the quest directly, so the player can still leave.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : menu);
}
