#pragma once

/// \brief The eighteen enemies by id: 0 to 10 are ordinary enemies, 11 to 17 the generals of the worlds
/// 1 to 7 (general id = 11 + stage). The values are fixed: the tuning data lists enemies by them.
enum Enemies : int {
    kEnemyPottedPlantDemon = 0,
    kEnemyDrummerFox = 1,
    kEnemyEvilFisherMan = 2,
    kEnemyThreeEyedJaguar = 3,
    kEnemyWingedPig = 4,
    kEnemyWingedSnake = 5,
    kEnemyFourArmedBear = 6,
    kEnemyEvilSwampMan = 7,
    kEnemyEvilFireMan = 8,
    kEnemyEvilDesertWalker = 9,
    kEnemyMaliciousFirefly = 10,
    kEnemyGeneralTrubbul = 11,
    kEnemyGeneralBlokhed = 12,
    kEnemyGeneralBaddguye = 13,
    kEnemyGeneralSuffar = 14,
    kEnemyGeneralTuffwon = 15,
    kEnemyGeneralFabyulos = 16,
    kEnemyGeneralBoltts = 17,
};

/// \brief How many enemy ids there are.
inline constexpr int kEnemyCount = 18;
/// \brief The first general's id; the ids before it are ordinary enemies.
inline constexpr int kFirstGeneralId = 11;

/// \brief True for the ids 0 to 17.
inline constexpr bool isEnemyId(int id) {
    return id >= 0 && id < kEnemyCount;
}
/// \brief True for the generals' ids 11 to 17.
inline constexpr bool isGeneralId(int id) {
    return id >= kFirstGeneralId && id < kEnemyCount;
}
