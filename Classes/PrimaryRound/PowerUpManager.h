#pragma once

#include <json/value.h>

#include <vector>

#include "PrimaryRound/PowerUpData.h"
#include "PrimaryRound/PowerupType.h"

/// \brief Every power-up entry read so far, in delivery order; entry N is power-up type N.
extern std::vector<PowerUpData> _powerUpDataVector;

/// \brief The power-up catalogue, filled from the "PowerUps" tuning section.
class PowerUpManager {
public:
    /// \brief The process-wide catalogue, made on first use.
    static PowerUpManager* getInstance();

    /// \brief Appends one entry per element of the "PowerUps" array (at most one per power-up kind).
    /// Nothing is cleared, so a second delivery lands behind the first and look-ups keep the first.
    static void initPowerUpDataFromGameData(Json::Value section);

    /// \brief A copy of the entry of `type`. A type the data left out reads as a power-up that never
    /// unlocks (logged once per type).
    PowerUpData getPowerUpDataForType(PowerupType type) const;
    /// \brief True when the tuning data gave an entry for `type`.
    bool hasPowerUpDataForType(PowerupType type) const;

    /// \brief Test use only: empties the catalogue and forgets which missing types were logged.
    static void clearCatalogueForTests();

private:
    PowerUpManager() = default;
};
