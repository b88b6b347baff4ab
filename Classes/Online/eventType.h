#pragma once

/// \brief The kinds of economy event the game reports: where coins, lives, Materia and power-ups come
/// from and go, and when rounds start and end. The values are fixed; trackers key on them.
enum eventType : int {
    kEventCoinSource = 0,
    kEventCoinSink = 1,
    kEventLifeSource = 2,
    kEventLifeSink = 3,
    kEventRoundStart = 4,
    kEventRoundCompleted = 5,
    kEventMateriaSourceCopper = 6,
    kEventMateriaSourceSilver = 7,
    kEventMateriaSourceGold = 8,
    kEventMateriaSourcePlatinum = 9,
    kEventMateriaSourceEarth = 10,
    kEventMateriaSourceFire = 11,
    kEventMateriaSourceWind = 12,
    kEventMateriaSourceWater = 13,
    kEventMateriaSinkCopper = 14,
    kEventMateriaSinkSilver = 15,
    kEventMateriaSinkGold = 16,
    kEventMateriaSinkPlatinum = 17,
    kEventMateriaSinkEarth = 18,
    kEventMateriaSinkFire = 19,
    kEventMateriaSinkWind = 20,
    kEventMateriaSinkWater = 21,
    kEventPowerUpSourceMeteor = 22,
    kEventPowerUpSourceTimeExt = 23,
    kEventPowerUpSourceChangeColor = 24,
    kEventPowerUpSourceCross = 25,
    kEventPowerUpSourceBonusGold = 26,
    kEventPowerUpSourceRemoveColor = 27,
    kEventPowerUpSourceDefault = 28,
    kEventPowerUpSinkMeteor = 29,
    kEventPowerUpSinkTimeExt = 30,
    kEventPowerUpSinkChangeColor = 31,
    kEventPowerUpSinkCross = 32,
    kEventPowerUpSinkBonusGold = 33,
    kEventPowerUpSinkRemoveColor = 34,
    kEventPowerUpSinkDefault = 35,
    /// \brief How many kinds there are (not a kind).
    kEventTypeCount = 36
};
