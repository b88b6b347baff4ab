#pragma once

#include <climits>

/// \brief `have` + `reward`, held at the ends of the int range instead of wrapping round: a hostile
/// reward in the tuning data, or a stock already at its limit, never turns into a negative one.
inline int addReward(int have, int reward) {
    int sum = 0;
    if (__builtin_add_overflow(have, reward, &sum)) return reward > 0 ? INT_MAX : INT_MIN;
    return sum;
}
