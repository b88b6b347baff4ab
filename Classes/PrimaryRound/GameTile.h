#pragma once
#include "PrimaryRound/TileType.h"
#include "engine/scene/Sprite.h"

/// \brief The sprite of one board cell: a gem (maybe carrying a coin), a closed cell, a Materia
/// stone or a power-up tile, plus the little animations the board and the removal overlays play on it.
///
/// The board keeps one tile per cell for the whole round and re-initialises it whenever the cell's
/// content changes; every initialiser first wipes the tile (`ResetTileData`), so no coin, animation
/// or action of the old content survives. An initialiser refuses (logged, tile unchanged, false) a
/// type that is not of its kind.
class GameTile : public engine::Sprite {
public:
    /// \brief Name of the coin child a gem carries.
    static constexpr const char* kCoinChildName = "coin";
    /// \brief Name of the child that plays a Materia or power-up tile's looping animation.
    static constexpr const char* kAnimationChildName = "animation";
    /// \brief Name of the fire that trails a Materia stone on its way into the bag.
    static constexpr const char* kFireChildName = "fire";

    /// \brief A new tile showing nothing yet (null when it cannot be made).
    static GameTile* create();

    /// \brief Clears both flags, removes every child and stops every action.
    void ResetTileData();
    /// \brief Stops every action and restores the tile's normal scale (ends hints, falls and
    /// vanishings); animated children keep running.
    void ResetAnimations();

    // ---- initialisers (each stores type and scale, then sets the picture, fully opaque) ----------

    /// \brief A gem "CommonTextures/<t+1>.png", with a coin child when `coin` is set.
    bool InitWithNormalTileType(TileType t, float scale, bool withCoin);
    /// \brief The grey gem "CommonTextures/<t+1>g.png" of a bad touch.
    bool InitWithNormalTileTypeGrayscale(TileType t, float scale);
    /// \brief The highlighted gem "CommonTextures/<t+1>h.png" under the dragged meteor.
    bool InitWithNormalTileTypeAOEFeedback(TileType t, float scale);
    /// \brief The closed-cell tile "ScreenTex<level>/tileBGClose.png".
    bool InitWithBlockerTile(TileType t, float scale, int level);
    /// \brief A Materia stone "CommonTextures/m<t-11>.png" with its shimmer looping on a child.
    bool InitWithMateriaTileType(TileType t, float scale);
    /// \brief A power-up tile: the eye, brush, skull and clean-sweep tiles play their animation on a
    /// child (the eye, brush and skull hide the tile's own picture); the others show
    /// "CommonTextures/p<t-4>.png".
    bool InitWithPowerUpTileType(TileType t, float scale);

    // ---- animations ---------------------------------------------------------------------------

    /// \brief After 0.1 s the tile vanishes (scale 0).
    void AnimateForCollection();
    /// \brief After 0.3 s the tile vanishes (scale 0).
    void AnimateForPowerUpRemoveColor();
    /// \brief After 1 s the tile fades to opacity 1 over 0.25 s.
    void AnimateForBadTouch();
    /// \brief The meteor's highlight needs no motion.
    void AnimateForBombAOE();
    /// \brief Forever: 3 s still, then four pulses to 0.85 × scale and back, 0.25 s each way.
    void AnimateForHint();
    /// \brief After 0.05 s the stone flies to (50, 50) in 1 s (back-in ease) and fades out in 0.5 s,
    /// trailing a fire that goes after 1 s.
    void AnimateMateriaCollection();

    // ---- state ----------------------------------------------------------------------------------

    /// \brief What the tile shows.
    TileType getTileType() const { return tileType; }
    /// \brief The tile's normal scale (the board's zoom).
    float getTileScale() const { return tileScale; }
    /// \brief The gem carries a coin.
    bool hasCoin() const { return coin; }
    /// \brief Set by a refill for a new tile until its start position is set.
    bool isNeedsPlacing() const { return needsPlacing; }
    /// \brief Marks or clears a tile whose start position is still to be set.
    void setNeedsPlacing(bool on) { needsPlacing = on; }

protected:
    GameTile() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void storeKind(TileType t, float scale);
    void showFrame(const std::string& frameName);
    void addLoopingChild(const char* framePattern, int firstFrame, int lastFrame);

    TileType tileType = TileType::Closed;
    float tileScale = 1.f;
    bool needsPlacing = false;
    bool coin = false;
};
