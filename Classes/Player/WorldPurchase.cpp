#include "Player/WorldPurchase.h"

#include "Menus/CoinSaleScene.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

bool WorldPurchase::payFor(int price, engine::Node* screen) {
    engine::AudioEngine::getInstance()->playEffect(kButtonSound);
    UserData* user = UserData::getInstance();
    if (price < 0) {
        // Prices are read as non-negative numbers; anything else is a world not for sale.
        ENGINE_LOG_ERROR("WorldPurchase: a world priced %d coins is not for sale", price);
        return false;
    }
    if (user->getCoinCount() < price) {
        if (CoinSaleScene* offer = CoinSaleScene::create()) {
            offer->initOutOfCoins(price);
            if (screen) screen->addChild(offer, kOfferZ);
        }
        return false;
    }
    user->setCoinCount(user->getCoinCount() - price);
    return true;
}

void WorldPurchase::record(QuestStage world, int price) {
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSink, kAnalyticsLabel, price);
    UserData* user = UserData::getInstance();
    // The list only grows: a world bought twice is named twice and still reads as bought.
    user->setPurchaseUnlockWorlds(
        engine::stringFormat(kListFormat, user->getPurchaseUnlockWorlds().c_str(), static_cast<int>(world)));
    user->writeDataToParseUserGameObject(true);
}
