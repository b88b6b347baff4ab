#pragma once

/// \brief What kind of foe an enemy on screen is.
enum EnemyType : int {
    kEnemyTypeNormal = 0,  ///< An ordinary enemy (`NormalEnemy`).
    kEnemyTypeBoss = 1,    ///< A general, fought against a countdown (`Boss`).
};
