#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/DesktopValue.h"

/// \brief What the rest of the desktop program sees of the "ParseManager" host class, whichever
/// backend answers it: the local store (`DesktopParseManager`) or a game server over its REST API
/// (`ParseServerManager`).
class DesktopBackendHost {
public:
    virtual ~DesktopBackendHost() = default;

    /// \brief Registers the class on the host bridge (replacing any class of that name).
    virtual void registerOnBridge() = 0;
    /// \brief Removes the class from the bridge when it is this one.
    virtual void unregisterFromBridge() = 0;

    /// \brief The signed-in user's id; "" before the first sign-in.
    virtual const std::string& currentUserId() const = 0;
    /// \brief True once a game object is loaded or created.
    virtual bool hasGameObject() const = 0;
    /// \brief The working copy of the game object, saved or not.
    virtual const std::map<std::string, DesktopValue>& gameObjectFields() const = 0;
    /// \brief Members changed since the last save.
    virtual const std::set<std::string>& unsavedKeys() const = 0;
    /// \brief Members a game object made from now on starts with (unsaved, as if the game had written
    /// them).
    virtual void setNewObjectFields(std::map<std::string, DesktopValue> fields) = 0;
    /// \brief The game object as lines "key = value" in key order, texts quoted, members never saved
    /// marked "(unsaved)"; for the end of a headless run.
    virtual std::vector<std::string> recordLines() const = 0;
};
