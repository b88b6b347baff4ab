#pragma once

/// \brief Index of a store pack (one bought with money): its place in the tuning data's "iap_store".
enum IAPPacks : int {
    kIAPPack1 = 0,
    kIAPPack2 = 1,
    kIAPPack3 = 2,
    kIAPPack4 = 3,
    kIAPPack5 = 4,
};
