#pragma once

#include <string>

#include "Menus/ModalPopup.h"
#include "engine/core/Callback.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

/// \brief The game's message box: a header, a body text and one action button, in one of five kinds
/// (welcome, purchase success, purchase failed, connection lost, new update). Only the update box has
/// a close button as well.
///
/// The opener adds it on top of its screen and registers what the buttons do; either button runs its
/// completion (if one is set) with the popup and then takes the popup away.
class CommonPopup : public ModalPopup {
public:
    /// \brief The kinds (the numbers are the ones callers have always passed).
    static constexpr int kWelcome = 1;
    static constexpr int kPurchaseSuccess = 2;
    static constexpr int kPurchaseFailed = 3;
    static constexpr int kConnectionLost = 4;
    static constexpr int kNewUpdate = 7;

    static constexpr const char* kLayoutFile = "WelcomeScene/WelcomeScene.csb";
    /// \brief The body label's font, size, box and where its top centre sits in the panel.
    static constexpr const char* kBodyFont = "Fonts/TC_Regular.TTF";
    static constexpr float kBodyFontSize = 38.f;
    static constexpr float kBodyWidth = 550.f;
    static constexpr float kBodyHeight = 300.f;
    static constexpr float kBodyX = 329.f;
    static constexpr float kBodyTop = 315.f;
    /// \brief Name of the body label, for tests and the tour.
    static constexpr const char* kBodyName = "bodyText";

    /// \brief The texts of one kind.
    struct KindTexts {
        const char* header;
        const char* body;
        const char* action;
    };
    /// \brief The header, default body and action title of `kind`; null texts for an unknown kind.
    static KindTexts textsFor(int kind);

    /// \brief A popup with its panel, not yet filled (`initPopupContentFor` does that).
    static CommonPopup* create();
    /// \brief A scene holding one popup.
    static engine::Scene* createScene();
    bool init() override;

    /// \brief Fills the popup for `kind`: header and action title from the kind, the body `text` when
    /// it is not empty, else the kind's own body; the close button only for the update box. An
    /// unknown kind is logged and shows the connection-lost texts, so the player can still get past.
    void initPopupContentFor(int kind, const std::string& text);

    /// \brief The action button's completion: `selector` on `target` (held weakly) with the popup.
    void ondismissCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector);
    /// \brief The close button's completion; it shares the target with the action's (the last one
    /// registered by either call).
    void onCloseBtnCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector);

    /// \brief Both buttons, on the ended touch only.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief Runs the action's completion (if set) and takes the popup away.
    void callDismissedCallback();
    /// \brief Runs the close completion (if set) and takes the popup away.
    void callcloseBtnCallback();

    int getKind() const { return kind_; }
    engine::ui::Text* getHeader() const { return header_; }
    engine::Label* getBody() const { return body_; }
    engine::ui::Button* getOkButton() const { return okButton_; }
    engine::ui::Button* getCloseButton() const { return closeButton_; }

protected:
    CommonPopup() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    int kind_ = 0;
    engine::ui::Text* header_ = nullptr;  // children, kept alive by the tree
    engine::Label* body_ = nullptr;
    engine::ui::Button* okButton_ = nullptr;
    engine::ui::Button* closeButton_ = nullptr;
    engine::WeakPtr<engine::Ref> target_;
    engine::SEL_CallFuncN dismissSelector_ = nullptr;
    engine::SEL_CallFuncN closeSelector_ = nullptr;
};
