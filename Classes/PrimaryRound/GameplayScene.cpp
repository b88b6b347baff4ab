/*
 * Runs one timed round: InitSceneComponents assembles the board, clock, score, combo bar, tray and
 * HUD, then Update polls the board and the countdown until time runs out. The seconds left drive
 * the warning music and, at zero, endRound, which lets go of the board and puts up the completion
 * layer. The HUD's button, the application and the power-up screen all hold the round through
 * PauseAllElements and ResumeAllElements, which act on clock and board together. A piece that
 * could not be created stays null, so the pointers are tested before use.
 */
#include "PrimaryRound/GameplayScene.h"

#include "Menus/PauseScreen.h"
#include "Menus/PowerupPurchase.h"
#include "Objectives/TutorialID.h"
#include "Objectives/TutorialManager.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/ComboBar.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/HUDType.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/RoundComplete.h"
#include "PrimaryRound/Scoreboard.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Callback.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

struct WorldLook {
    const char* music;
    engine::Color3B tint;
};

// Row i belongs to world i + 1. Appending a row raises kWorldCount, and with it the highest level
// that lookOf and InitSceneComponents accept.
constexpr WorldLook kWorlds[] = {
    {"res/SFX/level1.mp3", {15, 112, 153}}, {"res/SFX/level2.mp3", {22, 74, 90}},
    {"res/SFX/level3.mp3", {76, 41, 132}},  {"res/SFX/level4.mp3", {111, 69, 63}},
    {"res/SFX/level5.mp3", {46, 48, 61}},   {"res/SFX/level6.mp3", {23, 35, 26}},
    {"res/SFX/level7.mp3", {41, 58, 99}},
};
constexpr int kWorldCount = static_cast<int>(sizeof(kWorlds) / sizeof(kWorlds[0]));

// Level 3 gives row 2; 0 and 8 are out of range and give row 0, so the index never leaves the
// table.
const WorldLook& lookOf(int level) {
    return kWorlds[(level >= 1 && level <= kWorldCount) ? level - 1 : 0];
}

constexpr const char* kCommonAtlas = "GameplayTextures/CommonTextures.plist";
constexpr const char* kPowerUpAtlas = "GameplayTextures/PowerUpAnims.plist";
constexpr const char* kBagFrame = "CommonTextures/BagAnim/BagAnim0001.png";

// The background image is tiny; scaled up it covers any screen.
constexpr float kBackgroundScale = 100.f;
constexpr float kBagScale = 0.8f;
constexpr float kSmallScreenCloudLift = 120.f;
constexpr float kSmallScreenTrayLift = 30.f;

}  // namespace

GameplayScene* GameplayScene::create() {
    return engine::createAutoreleased<GameplayScene>([](GameplayScene* s) { return s->init(); });
}

GameplayScene::GameplayScene() = default;

// The warning music is preloaded only while a round is being built, so a scene that was never
// built has nothing to unload.
GameplayScene::~GameplayScene() {
    if (built_) engine::AudioEngine::getInstance()->unloadEffect(kTimeRunOutMusic);
}

const char* GameplayScene::musicForLevel(int level) {
    return lookOf(level).music;
}

engine::Color3B GameplayScene::tintForLevel(int level) {
    return lookOf(level).tint;
}

// ---- building -------------------------------------------------------------------------------------

void GameplayScene::InitSceneComponents(int level) {
    if (built_) {
        ENGINE_LOG_ERROR("GameplayScene: the round is built already; a second build is ignored");
        return;
    }
    if (level < 1 || level > kWorldCount) {
        // The board falls back to world 1 on its own; the music and the tint follow it.
        ENGINE_LOG_ERROR("GameplayScene: world %d does not exist; playing world 1", level);
        // Corrected before anything uses it, because the number also goes into the ScreenTex frame
        // names, which have no fallback of their own, and into level_ for the completion layer.
        level = 1;
    }
    built_ = true;
    engine::Director* director = engine::Director::getInstance();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const engine::Size visible = director->getVisibleSize();

    // Compares the real frame width, not the visible size used for the layout below, and matches
    // only exactly 640.
    smallScreen_ = director->getFrameSize().width == kSmallScreenWidth;
    const float zoom = smallScreen_ ? kSmallScreenScale : 1.f;

    background_ = engine::Sprite::create(kBackgroundImage);
    if (background_) {
        background_->setScale(kBackgroundScale);
        background_->setColor(lookOf(level).tint);
        addChild(background_);
    }
    audio->playBackgroundMusic(lookOf(level).music, true);

    timeWarning_ = false;
    warningLifted_ = false;
    installTouchSwallower();
    audio->preloadEffect(kTimeRunOutMusic);
    level_ = level;

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Both atlases must be in the cache before sprites are made from their frame names, starting
    // with the bag below.
    frames->addSpriteFramesWithFile(kCommonAtlas);
    frames->addSpriteFramesWithFile(kPowerUpAtlas);

    // Made now, added last, so the Materia flies into a bag drawn over everything.
    bagSprite_ = engine::Sprite::createWithSpriteFrameName(kBagFrame);
    if (bagSprite_) {
        bagSprite_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        bagSprite_->setPosition(0.f, 0.f);
        bagSprite_->setScale(kBagScale);
    }

    board_ = Board::create();
    if (board_) {
        addChild(board_);
        board_->InitBoardWithSizeAndLevel(Board::kRows, Board::kColumns, level);
        board_->setScale(zoom);
    }

    HUD* hud = HUD::getInstance();
    hud_ = hud;
    if (hud) {
        hud->setHUDType(kHUDTypePrimaryRound);
        hud->setPosition(0.f, visible.height - static_cast<float>(hud->getHUDHeight()));
        hud->backPauseBtnCallbackFunc(this, callfunc_selector(GameplayScene::OnPauseButtonClicked));
    }

    screenFrame_ =
        engine::Sprite::createWithSpriteFrameName(engine::stringFormat("ScreenTex%d/screenBG.png", level));
    if (screenFrame_) {
        screenFrame_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        screenFrame_->setPosition(visible.width / 2.f, visible.height / 2.f);
        screenFrame_->setScale(zoom);
        addChild(screenFrame_);
    }

    clouds_ =
        engine::Sprite::createWithSpriteFrameName(engine::stringFormat("ScreenTex%d/cloudScreen.png", level));
    if (clouds_) {
        clouds_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        float y = visible.height / 2.f;
        // Centres the clouds on the frame's top edge, taking the frame's unscaled height: with the
        // frame at y 500 and 800 high, y is 500 + 400 = 900, or 1020 after the small-screen lift.
        // Without a frame the clouds stay at mid-screen.
        if (screenFrame_) y = screenFrame_->getPositionY() + screenFrame_->getContentSize().height / 2.f;
        if (smallScreen_) y += kSmallScreenCloudLift;
        clouds_->setPosition(visible.width / 2.f, y);
        addChild(clouds_);
    }

    if (hud) {
        // The HUD is set up earlier but joins the scene only here, after the frame and the clouds,
        // so that it is drawn over them.
        hud->moveToParent(this, 0);
        hud->scheduleUpdates();
    }

    scoreboard_ = Scoreboard::create();
    if (scoreboard_) {
        scoreboard_->setPosition(visible.width / 2.f + 100.f, visible.height * 0.88f);
        addChild(scoreboard_);
    }

    countdown_ = GameTimer::create();
    if (countdown_) {
        countdown_->setPosition(visible.width / 2.f - 230.f, visible.height * 0.88f);
        // The clock starts running at once; it is stopped again by
        // OnPowerUpPurchaseScreenDismissed, or by the pending pause in the first Update when the
        // power-up screen is up.
        countdown_->InitCountdown(WorldUtils::getPrimaryRoundTime());
        addChild(countdown_);
    }

    comboBar_ = ComboBar::create();
    if (comboBar_) {
        comboBar_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
        comboBar_->setPosition(50.f, visible.height * 0.82f);
        comboBar_->SetPercentage(0.f);
        addChild(comboBar_);
    }

    tray_ = MateriaCountDisplay::create();
    if (tray_) {
        float y = tray_->getContentSize().height / 2.f;
        if (smallScreen_) y += kSmallScreenTrayLift;
        tray_->setPosition(visible.width / 2.f, y);
        addChild(tray_);
    }
    // Has to wait until the scoreboard, tray and countdown exist, since the board is handed the
    // pointers themselves. Each of them may be null.
    if (board_) board_->SetScoreBoardInstance(scoreboard_, tray_, countdown_, bagSprite_);
    if (bagSprite_) addChild(bagSprite_);
    if (board_) board_->InitDefaultPowerup();

    schedule(schedule_selector(GameplayScene::Update));

    // A player who has played before chooses power-ups first; the screen calls
    // OnPowerUpPurchaseScreenDismissed with what was bought. The first round of a player's life has
    // no tile power-ups.
    PowerupPurchase* shop = nullptr;
    if (TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialSmashClump)) {
        shop = PowerupPurchase::create();
        if (!shop) ENGINE_LOG_ERROR("GameplayScene: the power-up screen could not be built; playing without");
    }
    if (shop) {
        powerupPurchase_ = shop;
        addChild(shop);
        // The drop-in and the "Go" wait under the screen.
        pausePending_ = true;
    } else {
        // Takes the same path as a player who bought nothing, so the round starts in one place
        // either way.
        OnPowerUpPurchaseScreenDismissed(0);
    }
}

void GameplayScene::installTouchSwallower() {
    if (touchSwallower_) return;
    touchSwallower_ = engine::EventListenerTouchOneByOne::create();
    if (!touchSwallower_) return;
    // The scene is the back-most node: whatever the board and the rest left, ends here unheard.
    touchSwallower_->setSwallowTouches(true);
    // Accepting the touch is what makes swallowing take effect; a listener that returns false here
    // lets the touch pass on.
    touchSwallower_->onTouchBegan = [](engine::Touch*) { return true; };
    touchSwallower_->onTouchMoved = [](engine::Touch*) {};
    touchSwallower_->onTouchEnded = [](engine::Touch*) {};
    touchSwallower_->onTouchCancelled = [](engine::Touch*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchSwallower_.get(), this);
}

// ---- round flow -----------------------------------------------------------------------------------

PowerupPurchase* GameplayScene::getPowerupPurchase() const {
    return powerupPurchase_.get();
}

// Starts the round proper, with or without a power-up screen before it. The order matters:
// ResumeAllElements may itself start the countdown, when there is no board or its "Go" is already
// over, so the clock is stopped after that call and not before.
void GameplayScene::OnPowerUpPurchaseScreenDismissed(int mask) {
    // Left before the first frame held the round: nothing is to be held any more.
    pausePending_ = false;
    ResumeAllElements();
    // The clock waits for the end of the "Go".
    if (countdown_) countdown_->PauseTimer();
    if (board_) board_->setActivePowerups(mask);
    if (tray_) tray_->UpdatePowerUpData();
}

// The pending pause comes first, so the round is held from the first frame after the build. Once
// endRound has cleared board_, the early return keeps later frames from ending the round again.
void GameplayScene::Update(float) {
    if (pausePending_) {
        pausePending_ = false;
        PauseAllElements();
    }
    if (!board_) return;
    if (comboBar_) comboBar_->SetPercentage(board_->GetComboBarPercentage());
    if (!countdown_) return;
    const int secondsLeft = countdown_->getTimeRemaining();
    updateTimeWarning(secondsLeft);
    if (secondsLeft <= 0) endRound();
}

// Two flags make the warning a one-time affair. At 10 seconds the warning music replaces the
// world's; if a bonus then lifts the clock to 15, the music stops and warningLifted_ is set; when
// the clock falls to 10 again, nothing starts. A bonus that arrives before the warning changes
// neither flag.
void GameplayScene::updateTimeWarning(int secondsLeft) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (secondsLeft <= kTimeWarningSeconds && !timeWarning_ && !warningLifted_) {
        timeWarning_ = true;
        audio->playBackgroundMusic(kTimeRunOutMusic, true);
    } else if (secondsLeft > kTimeWarningSeconds && timeWarning_) {
        timeWarning_ = false;
        warningLifted_ = true;
        audio->stopBackgroundMusic();
    }
}

void GameplayScene::endRound() {
    board_->EndGameplay();
    // Cleared before the completion layer is attempted, so even if that layer cannot be built the
    // round stays over, and the pause button does nothing from here on.
    board_ = nullptr;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    const int score = scoreboard_ ? scoreboard_->getScore() : 0;
    roundComplete_ = RoundComplete::create();
    if (!roundComplete_) {
        ENGINE_LOG_ERROR("GameplayScene: the round-completion layer could not be built");
        return;
    }
    roundComplete_->initWithScoreAndScene(score, level_);
    addChild(roundComplete_);
}

// ---- pause ----------------------------------------------------------------------------------------

void GameplayScene::OnPauseButtonClicked() {
    // Nothing left to hold once time is up; and one panel at a time.
    PauseScreen* open = pauseScreen_.get();
    if (!board_ || (open && open->getParent())) return;
    PauseScreen* panel = PauseScreen::create();
    if (!panel) {
        ENGINE_LOG_ERROR("GameplayScene: the pause screen could not be built; the round goes on");
        return;
    }
    // Held only once the panel exists: the panel's dismissal is what resumes the round, so pausing
    // without one would leave it stuck.
    PauseAllElements();
    panel->setOnDismissCallback(this, callfunc_selector(GameplayScene::ResumeAllElements));
    pauseScreen_ = panel;
    addChild(panel);
}

PauseScreen* GameplayScene::getPauseScreen() const {
    return pauseScreen_.get();
}

// Can be called repeatedly, for example when the application goes to the background under the
// pause panel: GameTimer ignores a second pause and so takes no time off twice.
void GameplayScene::PauseAllElements() {
    elementsPaused_ = true;
    if (countdown_) countdown_->PauseTimer();
    if (board_) board_->pause();
}

void GameplayScene::ResumeAllElements() {
    elementsPaused_ = false;
    // Until the "Go" is over the clock stays stopped; the end of the "Go" starts it.
    const bool beforeGo = board_ && !board_->isGoOver();
    // ResumeTimer counts from the present second, so the time spent held costs the player nothing.
    // With the board gone beforeGo is false and the clock is restarted, but a countdown that has
    // run out has 0 left and stops itself at its next update.
    if (countdown_ && !beforeGo) countdown_->ResumeTimer();
    if (board_) board_->resume();
}

// The countdown follows the wall clock, so it would lose the time spent in the background if it
// were not stopped explicitly.
void GameplayScene::pause() {
    engine::Scene::pause();
    PauseAllElements();
}

void GameplayScene::resume() {
    engine::Scene::resume();
    // The drop-in waits under the power-up screen for as long as the player chooses: back from the
    // background it must not run on (its "Go" would start the clock under the shop).
    PowerupPurchase* shop = powerupPurchase_.get();
    // Checks the parent as well as the pointer, so a power-up screen that has left the scene but
    // is still alive does not keep the round held.
    if (shop && shop->getParent() == this) return;
    // Everything else comes back, even under a tutorial or the pause screen.
    ResumeAllElements();
}

void GameplayScene::onExit() {
    // hud_ is null if the round was never built, and then there is nothing to hand back.
    if (hud_) hud_->detachFrom(this);
    engine::Scene::onExit();
}
