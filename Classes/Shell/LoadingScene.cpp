/*
 * Builds the title screen and runs start-up as a state machine ticked once a frame. Two numbers
 * carry it: loadingStage_ is the stage wanted, issuedStage_ the stage last started. A successful
 * answer only moves loadingStage_; step then sees the two differ and calls nextLoadingItem, which
 * starts the task and raises the bar's target. While a failure or update popup waits for its
 * button the two stay equal, so step starts nothing. Leaving hangs on the bar: when it reaches
 * 100, step jumps to the last stage and the main menu takes over.
 */
#include "Shell/LoadingScene.h"

#include <cstdio>
#include <vector>

#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Online/ParseHelper.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/AppDelegate.h"
#include "Shell/ZundVideoPlayer.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/text/Label.h"
#include "engine/ui/LoadingBar.h"

namespace {

constexpr const char* kBackground = "Loading/bg.png";
constexpr const char* kFlagFirst = "Loading/FlagAnim/FlagAnim0001.png";
constexpr const char* kLogo = "Loading/logo.png";
constexpr const char* kCharacter = "Loading/CharacterAnim/CharacaterBG.png";
constexpr const char* kHairFirst = "Loading/CharacterAnim/HairAnim/HairAnim0001.png";
constexpr const char* kLightFirst = "Loading/LightPassing/LightPassing0001.png";
// makeLoop fills %02d with 1 to 20, giving HairAnim0001.png to HairAnim0020.png; the other two
// patterns work the same way.
constexpr const char* kHairFrames = "Loading/CharacterAnim/HairAnim/HairAnim00%02d.png";
constexpr const char* kFlagFrames = "Loading/FlagAnim/FlagAnim00%02d.png";
constexpr const char* kLightFrames = "Loading/LightPassing/LightPassing00%02d.png";
constexpr const char* kStar = "Loading/Star.png";
constexpr const char* kBar = "Loading/loadingBar.png";
// Not asked for by the stages: a trough behind the bar, so a bar at 20 % reads as a fifth of the way.
constexpr const char* kBarTrough = "Loading/loadingBarBG.png";

constexpr int kLoopFrames = 20;
constexpr float kFrameSeconds = 0.04f;
constexpr float kLightPause = 2.f;
constexpr float kLightScale = 4.f;
// The screen the art was laid out for is 1364 points tall; the logo sits lower on shorter ones.
constexpr float kArtHeight = 1364.f;
constexpr float kLogoDrop = 880.f;
constexpr float kBarX = 384.f;
constexpr float kBarY = 160.f;
constexpr float kVersionLabelY = 20.f;

// The stars' places on the logo (top-left corners), and their cycle: each waits its turn, turns and
// lights up over a second, turns and fades over the next, then waits out the 12 s.
constexpr float kStarPoints[6][2] = {{230, 1085}, {485, 1060}, {150, 905},
                                     {300, 920},  {350, 830},  {530, 870}};
constexpr float kStarStep = 1.6666666f;
// Applied twice per cycle, so a star turns 400 degrees and begins each cycle 40 degrees further
// round than the last.
constexpr float kStarTurn = 200.f;

const engine::Color3B kFadeColour(0, 255, 255);

}  // namespace

engine::Scene* LoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        // If the layer cannot be made the caller still gets a scene, only an empty one.
        if (LoadingScene* layer = create()) scene->addChild(layer);
    }
    return scene;
}

LoadingScene* LoadingScene::create() {
    return engine::createAutoreleased<LoadingScene>([](LoadingScene* l) { return l->init(); });
}

LoadingScene::~LoadingScene() {
    // Both registrations made during init name this object, so they are withdrawn before it goes.
    unschedule(schedule_selector(LoadingScene::step));
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool LoadingScene::init() {
    if (!engine::Layer::init()) return false;
    UserData* user = UserData::getInstance();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(user->getSfxStatus() ? 1.f : 0.f);
    audio->setBackgroundMusicVolume(user->getBgmStatus() ? 1.f : 0.f);

    // Must be set before addSprites, which places the logo and the light sweep by it.
    heightRatio_ = engine::Director::getInstance()->getVisibleSize().height / kArtHeight;
    schedule(schedule_selector(LoadingScene::step));
    // The atlas comes first because the loops, sprites, stars and bar below all look up their
    // frames by name. initAnim then precedes addSprites, which runs the loops, and addSprites
    // precedes initBlinkingStar, which hangs the stars on the logo.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    initAnim();
    addSprites();
    initBlinkingStar();
    initLoadingBar();
    initLabels();
    return true;
}

engine::Action* LoadingScene::makeLoop(const char* frameFormat, float pauseFirst) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= kLoopFrames; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, frameFormat, i);
        // A missing frame is skipped, which shortens the loop; only when none is found does the
        // caller get null.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) {
        ENGINE_LOG_ERROR("LoadingScene: no frames for %s; that loop stays still", frameFormat);
        return nullptr;
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameSeconds);
    engine::Animate* animate = animation ? engine::Animate::create(animation) : nullptr;
    if (!animate) return nullptr;
    if (pauseFirst <= 0.f) return engine::RepeatForever::create(animate);
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(pauseFirst), animate, nullptr));
}

void LoadingScene::initAnim() {
    // These are made before the sprites that run them and may be null; addSprites then leaves that
    // sprite on its first frame.
    hairLoop_ = makeLoop(kHairFrames, 0.f);
    flagLoop_ = makeLoop(kFlagFrames, 0.f);
    lightLoop_ = makeLoop(kLightFrames, kLightPause);

    if (ZundVideoPlayer* player = ZundVideoPlayer::sharedVideoPlayer())
        player->playVideo(kIntroMovie, kIntroMovieExtension);
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(LoadingScene::onVideoCompletion),
        ZundVideoPlayer::kVideoFinishedNotification);
}

engine::Sprite* LoadingScene::addAtlasSprite(const char* frame, float y) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        ENGINE_LOG_ERROR("LoadingScene: no frame %s in %s", frame, kAtlas);
        return nullptr;
    }
    // With the anchor at the bottom-left corner, y is the height of the sprite's bottom edge.
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setPosition(0, y);
    addChild(sprite);
    return sprite;
}

void LoadingScene::addSprites() {
    // Zero on a screen 1364 points tall. At 1024 the ratio is about 0.751, so the logo moves down
    // by 880 - 661, about 219 points.
    const float logoY = -(kLogoDrop - kLogoDrop * heightRatio_);
    // No z-order is passed for these sprites, so the order of the calls is their stacking order,
    // background first.
    addAtlasSprite(kBackground, 0);
    if (engine::Sprite* flag = addAtlasSprite(kFlagFirst, 0); flag && flagLoop_)
        flag->runAction(flagLoop_.get());
    logo_ = addAtlasSprite(kLogo, logoY);
    if (logo_) logo_->setName(kLogoName);
    addAtlasSprite(kCharacter, 0);
    if (engine::Sprite* hair = addAtlasSprite(kHairFirst, 0); hair && hairLoop_)
        hair->runAction(hairLoop_.get());
    // Shares logoY with the logo so that the sweep stays lined up with it on shorter screens.
    if (engine::Sprite* light = addAtlasSprite(kLightFirst, logoY)) {
        light->setName(kLightName);
        light->setScale(kLightScale);
        if (lightLoop_) light->runAction(lightLoop_.get());
    }
}

void LoadingScene::initBlinkingStar() {
    if (!logo_) return;
    for (int i = 0; i < 6; ++i) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(kStar);
        if (!star) continue;
        const engine::Size size = star->getContentSize();
        // Turns the listed top-left corner into a centre: a 40 by 40 star listed at (230, 1085)
        // would sit at (250, 1065). The points are in the logo's own space, so the stars move down
        // with it.
        star->setPosition(kStarPoints[i][0] + size.width / 2, kStarPoints[i][1] - size.height / 2);
        // Keeps the star hidden through its first wait, until FadeIn raises it.
        star->setOpacity(0);
        // The two waits add up to six steps, 10 s, for every star, and the two turns add 2 s, so
        // all six stay in step on 12 s. Star 0 waits 1.67 s before and 8.33 s after; star 5 waits
        // 10 s before and none after.
        star->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i + 1) * kStarStep),
            engine::Spawn::create(engine::RotateBy::create(1.f, kStarTurn), engine::FadeIn::create(1.f),
                                  nullptr),
            engine::Spawn::create(engine::RotateBy::create(1.f, kStarTurn), engine::FadeOut::create(1.f),
                                  nullptr),
            engine::DelayTime::create(static_cast<float>(5 - i) * kStarStep), nullptr)));
        logo_->addChild(star);
    }
}

void LoadingScene::initLoadingBar() {
    // Added before the bar so that it lies behind it; loading works the same without it.
    if (engine::Sprite* trough = engine::Sprite::createWithSpriteFrameName(kBarTrough)) {
        trough->setPosition(kBarX, kBarY);
        addChild(trough);
    }
    // PLIST makes kBar the name of an atlas frame rather than the path of an image file.
    bar_ = engine::ui::LoadingBar::create(kBar, engine::ui::Widget::TextureResType::PLIST, 0.f);
    if (!bar_) return;
    bar_->setName(kBarName);
    bar_->setDirection(engine::ui::LoadingBar::Direction::LEFT);
    bar_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bar_->setPosition(kBarX, kBarY);
    bar_->setVisible(true);
    addChild(bar_);
}

void LoadingScene::initLabels() {
    std::string version;
    // If the running application is not an AppDelegate, the version text stays empty.
    if (auto* delegate = dynamic_cast<AppDelegate*>(engine::Application::getInstance()))
        version = delegate->getVersionName();
    versionLabel_ = engine::Label::createWithTTF(version, kLabelFont, kLabelFontSize);
    userIdLabel_ = engine::Label::createWithTTF("", kLabelFont, kLabelFontSize);
    for (auto [label, name, y] : {std::tuple{versionLabel_, kVersionLabelName, kVersionLabelY},
                                  std::tuple{userIdLabel_, kUserIdLabelName, 0.f}}) {
        if (!label) continue;
        label->setName(name);
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setPosition(0, y);
        // Order 5 puts the labels above the scenery and below the popups, which are added at 10.
        addChild(label, 5);
    }
}

float LoadingScene::getBarPercent() const {
    return bar_ ? bar_->getPercent() : 0.f;
}

// ---- the stages ---------------------------------------------------------------------------------------

void LoadingScene::step(float) {
    // Both stage numbers begin at -1, so the comparison at the end of step would not start the
    // first task; this flag does, once.
    if (!started_) {
        started_ = true;
        if (bar_) {
            bar_->setPercent(0);
            bar_->setVisible(true);
        }
        nextLoadingItem();
    }
    // The bar stops at its target until another stage starts: with only stage -1 issued it climbs
    // to 20 and waits there.
    if (bar_ && targetPercent_ > bar_->getPercent()) {
        bar_->setPercent(bar_->getPercent() + barStepPerFrame_);
        if (bar_->getPercent() >= 100.f) {
            // The waiting stage has pushed the target to 120; left there, this branch would run
            // again next frame and leave twice.
            targetPercent_ = 100.f;
            issuedStage_ = loadingStage_ = kStageLeaving;
            nextLoadingItem();
            return;
        }
    }
    // Starts the stage that a finished task or an update popup button has asked for. After a
    // failure the numbers are equal, so retry has to call nextLoadingItem itself.
    if (issuedStage_ != loadingStage_) nextLoadingItem();
}

void LoadingScene::nextLoadingItem() {
    // A backend that answers inside the call may take the last reference through a scene change.
    engine::RefPtr<LoadingScene> keep(this);
    ParseHelper* parse = ParseHelper::getInstance();
    const auto ok = callfunc_selector(LoadingScene::currentTaskComplete);
    const auto bad = callfunc_selector(LoadingScene::currentTaskFailed);
    // Recorded before the task starts, because a task may finish inside the call and move
    // loadingStage_ on. Stage 3 does so: issuedStage_ stays 3, loadingStage_ becomes 4, and step
    // sees the difference. Recorded afterwards, both would be 4 and the waiting stage would never
    // be issued.
    issuedStage_ = loadingStage_;
    switch (loadingStage_) {
        case -1:
            ++tasksStarted_;
            parse->getGameDataFromParse(this, ok, bad);
            break;
        case 0:
            ++tasksStarted_;
            parse->enableAutomaticAnonymousUser(this, ok, bad);
            break;
        case 1:
            ++tasksStarted_;
            parse->refreshUser(this, ok, bad);
            break;
        case 2:
            ++tasksStarted_;
            parse->initUserGameObject(this, ok, bad);
            break;
        case 3:
            ++tasksStarted_;
            // Reads the game object that stage 2 set up, and runs before the purchases are settled
            // because they need the record.
            UserData::getInstance()->initDataFromParseUserGameObject();
            // Purchases the billing service delivered before the record was here are settled now.
            IAPHelper::getInstance()->onPlayerRecordLoaded();
            // This stage has no callback to wait for, so it reports its own success.
            currentTaskComplete();
            break;
        case kStageWaitingForBar:
            // There is no task here, but the target still rises below.
            break;
        case kStageLeaving:
            loadingComplete();
            // Returns before the target is raised, since anything above 100 would send step into
            // the leaving branch again.
            return;
        default:
            ENGINE_LOG_ERROR("LoadingScene: no stage %d", loadingStage_);
            return;
    }
    // Stages -1 to 3 bring the target to 20, 40, 60, 80 and 100. A retry adds nothing because its
    // share was counted at the first try; otherwise two retries at stage 2 would lift 80 to 120
    // and the bar could fill before the record was read.
    if (!retrying_) targetPercent_ += static_cast<float>(percentPerTask_);
    retrying_ = false;
}

void LoadingScene::currentTaskComplete() {
    switch (loadingStage_) {
        case -1:
            // When an update is forced the stage stays at -1, and so does issuedStage_, so nothing
            // starts until a popup button sets it to 0.
            if (!checkForUpdate()) loadingStage_ = 0;
            break;
        case 0:
            loadingStage_ = 1;
            break;
        case 1:
            loadingStage_ = 2;
            // The refresh has just succeeded, so the id is read here for the label that initLabels
            // left empty.
            if (userIdLabel_) userIdLabel_->setString(ParseHelper::getInstance()->getUserId());
            break;
        case 2:
            loadingStage_ = 3;
            break;
        case 3:
            loadingStage_ = kStageWaitingForBar;
            break;
        // Once the waiting stage is reached, a further success changes nothing.
        default:
            break;
    }
}

void LoadingScene::currentTaskFailed() {
    // loadingStage_ is left alone, so it still names the task that retry will run again.
    ENGINE_LOG_WARN("LoadingScene: stage %d failed; offering a retry", loadingStage_);
    CommonPopup* popup = CommonPopup::create();
    if (!popup) return;
    popup->initPopupContentFor(CommonPopup::kConnectionLost, "");
    popup->ondismissCallbackFunc(this, callfuncN_selector(LoadingScene::retry));
    addChild(popup, 10);
}

void LoadingScene::retry(engine::Node*) {
    // Must be set before the call, which reads the flag when it raises the target and then clears
    // it.
    retrying_ = true;
    nextLoadingItem();
}

bool LoadingScene::checkForUpdate() {
    if (!GameUtils::getInstance()->getForceUpdateStatus()) return false;
    CommonPopup* popup = CommonPopup::create();
    // Without a popup there would be no button to go on with, so this reports no update and
    // loading continues.
    if (!popup) return false;
    popup->initPopupContentFor(CommonPopup::kNewUpdate, "");
    popup->ondismissCallbackFunc(this, callfuncN_selector(LoadingScene::redirectToAppStore));
    popup->onCloseBtnCallbackFunc(this, callfuncN_selector(LoadingScene::continueLoading));
    addChild(popup, 10);
    return true;
}

void LoadingScene::redirectToAppStore(engine::Node*) {
    // The store page is the host's to open; this build only lets the player on.
    loadingStage_ = 0;
}

void LoadingScene::continueLoading(engine::Node*) {
    loadingStage_ = 0;
}

void LoadingScene::loadingComplete() {
    // The menu is built before anything is replaced, so if that fails this scene stays up.
    engine::Scene* menu = MenuScene::createScene();
    if (!menu) {
        ENGINE_LOG_ERROR("LoadingScene: the main menu could not be built; staying here");
        return;
    }
    engine::TransitionFade* fade = engine::TransitionFade::create(kFadeSeconds, menu, kFadeColour);
    // If the fade cannot be made, the menu replaces this scene directly.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : menu);
}

void LoadingScene::onVideoCompletion(engine::Ref*) {
    videoFinished_ = true;
}
