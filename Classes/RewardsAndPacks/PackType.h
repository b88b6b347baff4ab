#pragma once

/// \brief Which list of a store screen a pack belongs to.
enum PackType : int {
    kPackTypeSpecialOffer = 0,
    /// \brief A coin pack (crate), bought with coins.
    kPackTypeItem = 1,
    /// \brief A store pack, bought with money.
    kPackTypeStore = 2,
};
