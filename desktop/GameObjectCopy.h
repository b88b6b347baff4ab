#pragma once
// The working copy of the player's game object as both backend hosts keep it: the reads the game makes
// of it and its lines for the end of a headless run.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/DesktopValue.h"
#include "engine/host/HostValue.h"

namespace game_object_copy {

using Fields = std::map<std::string, DesktopValue>;
using Args = std::vector<engine::HostValue>;

/// \brief The member `key` of `fields`, or null when there is none.
const DesktopValue* find(const Fields& fields, const std::string& key);

/// \brief The game's reads, each with (key, default): the member converted to the kind asked for, or
/// the default when it is absent or does not convert. A text read of a member that is no text gives
/// no string, as a phone backend answers.
engine::HostValue readInt(const Fields& fields, const Args& args);
engine::HostValue readFloat(const Fields& fields, const Args& args);
engine::HostValue readBool(const Fields& fields, const Args& args);
engine::HostValue readString(const Fields& fields, const Args& args);

/// \brief `fields` as lines "key = value" in key order, texts quoted, the members in `unsaved` marked
/// "(unsaved)".
std::vector<std::string> recordLines(const Fields& fields, const std::set<std::string>& unsaved);

}  // namespace game_object_copy
