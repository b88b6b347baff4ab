#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Helper.h"

namespace engine {
class Sprite;
}

namespace engine::ui {
class Widget;
}

/// \brief What every popup laid over another screen shares: the screen below darkened with
/// "Common/blackBG.png" tinted black at opacity 200, every touch kept from what lies beneath, and a
/// panel from a layout file centred on the visible area.
///
/// A popup derives from it, calls `loadPanel` with its layout file while initialising, and looks its
/// parts up with `seek`. The popup's own buttons hear their touches before the swallower does, since
/// they are drawn above it.
class ModalPopup : public engine::Layer {
public:
    /// \brief The darkening image, its tint's opacity and the node's name.
    static constexpr const char* kShadeImage = "Common/blackBG.png";
    static constexpr int kShadeOpacity = 200;
    static constexpr const char* kShadeName = "popupShade";
    /// \brief The panel every popup layout holds.
    static constexpr const char* kPanelName = "popupBG";
    /// \brief What a popup button plays before it acts.
    static constexpr const char* kButtonSound = "SFX/buttonPress.wav";

    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// \brief The popup that came on screen last and is still there, or null. (The autoplay asks this
    /// every frame rather than searching the tree.)
    static ModalPopup* getShown();

    /// \brief The layout's root, or null before `loadPanel` (or when the file could not be read).
    engine::Node* getLayoutRoot() const { return root_; }
    /// \brief The panel ("popupBG"), or null.
    engine::ui::Widget* getPopupBG() const { return panel_; }
    /// \brief The darkening sprite.
    engine::Sprite* getShade() const { return shade_; }

protected:
    ModalPopup() = default;
    ~ModalPopup() override;

    /// \brief Loads `layoutFile`, adds it and centres its "popupBG" on the visible area. False (the
    /// loader and this say why) when the file gives no panel; the popup still darkens and swallows.
    bool loadPanel(const char* layoutFile);
    /// \brief The layout part called `name` as a `T`; null with an error line naming the file.
    template <typename T>
    T* seek(const char* name) const {
        return root_ ? engine::ui::Helper::seekWidgetOfType<T>(root_, name, layoutFile_.c_str()) : nullptr;
    }
    /// \brief Takes the popup off its parent (and with it its touch listeners).
    void closePopup();
    static void playButtonSound();

private:
    void addShade();
    void installSwallower();

    engine::Sprite* shade_ = nullptr;  // children, kept alive by the tree
    engine::Node* root_ = nullptr;
    engine::ui::Widget* panel_ = nullptr;
    std::string layoutFile_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallower_;
};
