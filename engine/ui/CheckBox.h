#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

/// \brief A box that a tap ticks and unticks: a background image and a cross drawn over it when
/// selected.
///
/// A tap that comes up on the box toggles it (after the ENDED touch event) and reports SELECTED or
/// UNSELECTED; `setSelected` changes the state without reporting. Touch-enabled from the start.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using SelectCallback = std::function<void(Ref* sender, EventType type)>;
    using SEL_SelectedEvent = void (Ref::*)(Ref* sender, EventType type);

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    /// \brief Loads every image; empty names leave that image out (missing art is logged).
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// \brief Ticks or unticks without reporting.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    /// \brief Called when a tap toggles the box (replaces an earlier callback).
    void addEventListener(SelectCallback callback) { callback_ = std::move(callback); }
    /// \brief Target/selector form; the target is held weakly.
    void addEventListener(Ref* target, SEL_SelectedEvent selector);

    /// \brief The background and cross nodes.
    Sprite* getRendererBackground() const { return background_; }
    Sprite* getRendererFrontCross() const { return cross_; }

    Size getVirtualRendererSize() const override;

protected:
    CheckBox() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void releaseUpEvent() override;
    void updateLook() override;
    void onSizeChanged() override;

private:
    void artChanged();

    Sprite* background_ = nullptr;  // children, owned by the tree
    Sprite* backgroundSelected_ = nullptr;
    Sprite* backgroundDisabled_ = nullptr;
    Sprite* cross_ = nullptr;
    Sprite* crossDisabled_ = nullptr;
    bool selected_ = false;
    SelectCallback callback_;
    CallbackPair<SEL_SelectedEvent> selector_;
};

using SEL_SelectedEvent = CheckBox::SEL_SelectedEvent;

}  // namespace engine::ui

/// Turns `&Class::method` (void method(Ref*, CheckBox::EventType)) into a check box selector.
#define checkboxselectedeventselector(M) ::engine::selectorOf<::engine::ui::SEL_SelectedEvent>(&M)
