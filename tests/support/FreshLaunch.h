#pragma once
// What a test of the whole program's launch resets before it and after it: the singletons and
// catalogues a launch fills (the HUD, the menu's visit count, pending backend answers, the boards, the
// tuning catalogues, the purchases), and the screen the launch shows once a fade is over.

#include "Menus/MenuScene.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameUtils.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Weapons/WeaponManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace test_support {

/// \brief Everything a launch fills, emptied as on a fresh start of the program.
inline void resetForALaunch() {
    HUD::destroyInstanceForTests();
    MenuScene::resetVisitCountForTests();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    LeaderBoardManager::getInstance()->clearForTests();
    WorldUtils::clearCatalogueForTests();
    PowerUpManager::clearCatalogueForTests();
    EnemiesManager::clearCatalogueForTests();
    EnemyRewardsManager::clearCatalogueForTests();
    WeaponManager::clearCatalogueForTests();
    IAPHelper::getInstance()->clearForTests(false);
    GameUtils::resetForTests();
}

/// \brief What a launch leaves behind that would reach the next test, let go.
inline void cleanUpAfterALaunch() {
    LeaderBoardManager::getInstance()->clearForTests();
    IAPHelper::getInstance()->clearForTests(true);
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    HUD::destroyInstanceForTests();
    EnemiesManager::clearCatalogueForTests();
    EnemyRewardsManager::clearCatalogueForTests();
    WeaponManager::clearCatalogueForTests();
}

/// \brief The running scene as a T, or its first layer as one, unless a fade is under way.
template <typename T>
T* shownLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || dynamic_cast<engine::TransitionFade*>(scene)) return nullptr;
    if (auto* itself = dynamic_cast<T*>(scene)) return itself;
    return scene->getChildren().empty() ? nullptr : dynamic_cast<T*>(scene->getChildren().front());
}

}  // namespace test_support
