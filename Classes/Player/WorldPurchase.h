#pragma once

#include "Player/QuestStage.h"

namespace engine {
class Node;
}

/// \brief Buying a world ahead of time with coins, as both world unlock screens do it: the button's
/// sound, the out-of-coins offer when the coins fall short, else the coins taken, the sale reported
/// and the world added to the record's purchased-world list, which is saved at once.
class WorldPurchase {
public:
    static constexpr const char* kButtonSound = "SFX/buttonPress.wav";
    /// \brief The analytics label of a world bought (a coin sink for its price).
    static constexpr const char* kAnalyticsLabel = "WorldUnlock";
    /// \brief How a bought world is appended to the purchased-world list.
    static constexpr const char* kListFormat = "%s,%d";
    /// \brief Where the out-of-coins offer goes among the screen's children: above everything on it.
    static constexpr int kOfferZ = 100;

    /// \brief Plays the button's sound; when the player has fewer than `price` coins, lays the
    /// out-of-coins offer for `price` over `screen` and answers false with nothing spent; otherwise
    /// takes the coins and answers true.
    static bool payFor(int price, engine::Node* screen);
    /// \brief Reports the sale, appends `world` to the purchased-world list and saves the cloud record
    /// now. Call after `payFor` answered true.
    static void record(QuestStage world, int price);

    WorldPurchase() = delete;
};
