#pragma once

/// \brief Index of a coin pack (a crate bought with coins) as the item store shows it: its place in the
/// tuning data's "coin_store".
enum ItemsPackType : int {
    kItemsPackCopper = 0,
    kItemsPackSilver = 1,
    kItemsPackGold = 2,
    kItemsPackPlatinum = 3,
    kItemsPackLives = 4,
};
