#pragma once
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class SpriteFrame;

/// \brief Sprite frames by name, loaded from sprite-sheet property lists.
///
/// Sheets are XML property lists with a "frames" dictionary (formats 0 to 3) and a "metadata"
/// dictionary naming the texture; the texture is looked up next to the sheet first, then as named.
class SpriteFrameCache {
public:
    /// \brief The process-wide cache.
    static SpriteFrameCache* getInstance();

    /// \brief Loads every frame of a sheet (once; a second call does nothing). Broken sheets, broken
    /// frames and missing textures are logged and skipped.
    void addSpriteFramesWithFile(const std::string& plist);
    /// \brief True when the sheet has been loaded.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    /// \brief Adds (or replaces) one frame under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// \brief The frame called `name`, or null (logged; reported as a missing resource in strict mode).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// \brief Like `getSpriteFrameByName` without any report, for callers that only probe.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    /// \brief Forgets one frame.
    void removeSpriteFrameByName(const std::string& name);
    /// \brief Forgets the frames a sheet brought in, so it can be loaded again.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// \brief Forgets every frame and every loaded sheet.
    void removeSpriteFrames();
    /// \brief Number of frames known.
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> sheets_;  // resolved sheet path -> its frame names
    std::set<std::string> loadedNames_;                       // names sheets were asked for by
};

}  // namespace engine
