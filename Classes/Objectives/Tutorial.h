#pragma once

#include <string>

#include "Objectives/TutorialID.h"
#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Animation;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
namespace ui {
class Button;
}
}  // namespace engine

/// \brief The tutorial overlay: a message box sliding in (with Vezed the dragon for story messages), an
/// OK button, and a dismissal that slides the box away and calls back whoever opened it.
///
/// Built by `TutorialManager::getTutorialForID`. Once the OK button is in place the overlay swallows
/// every touch, so nothing beneath reacts until it is gone. The callback runs once, with the overlay,
/// just before the overlay removes itself from its parent.
class Tutorial : public engine::Layer {
public:
    /// \brief Node names, for screens and tests that look the pieces up.
    static constexpr const char* kBoxName = "tutorialBox";
    static constexpr const char* kTextName = "tutorialText";
    static constexpr const char* kOkButtonName = "okButton";
    static constexpr const char* kDragonName = "dragon";
    static constexpr const char* kEyeName = "dragonEye";
    static constexpr const char* kBlastName = "blast";
    static constexpr const char* kArrowName = "tutorialArrow";

    /// \brief An empty overlay with the tutorial atlas loaded; one of the Init operations lays it out.
    static Tutorial* create();
    bool init() override;
    ~Tutorial() override;

    /// \brief The story box ("Tutorials/VezedBox.png") with `text`, sliding up from below the window.
    virtual void InitTextArea(const std::string& text);
    /// \brief Vezed's flying loop and eye fading in after 0.4 s, out of a blast at (0.8, 0.5) of the window.
    virtual void InitDragonAnimations();
    virtual TutorialID getTutorialID() const { return tutorialID_; }
    virtual void setTutorialID(TutorialID id) { tutorialID_ = id; }
    /// \brief The story layout: box, dragon and the OK button.
    virtual void InitWithCharacter(const std::string& text, TutorialID id);
    /// \brief The board layout: the plain box, moving to the window's centre (`centred`) or sliding up
    /// by one and a half times its height. The OK button is added separately.
    virtual void InitWithoutCharcter(const std::string& text, TutorialID id, bool centred);
    /// \brief Replaces the box's text with `text`, centred in the box; the OK button stays.
    virtual void UpdateTutorialText(const std::string& text);
    /// \brief Starts the dismissal: the blast, the dragon fading, the box sliding away over 0.4 s, then
    /// `callDismissedCallback`. Later calls while it runs change nothing.
    virtual void DismissTutorial();
    /// \brief Runs the dismissal callback (once) and removes the overlay from its parent with clean-up.
    virtual void callDismissedCallback();

    /// \brief The OK button on the box, and the touch-swallowing listener; a second call adds nothing.
    void AddButton();
    /// \brief Who hears of the dismissal: `selector` is called on `target` with the overlay.
    void tutorialCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector);
    /// \brief A pulsing arrow anchored at the middle of its left end (the tip of the art) at (x, y),
    /// turned 270° when the point is in the upper half of the window and 90° otherwise.
    void PointArrowAt(float x, float y);
    /// \brief The OK button's handler: any touch phase starts the dismissal.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    /// \brief The pieces, or null when this layout has none.
    engine::Sprite* getMessageBox() const { return box_; }
    engine::Label* getTextLabel() const { return text_; }
    engine::ui::Button* getOkButton() const { return okButton_; }
    engine::Sprite* getDragon() const { return dragon_; }
    engine::Sprite* getEye() const { return eye_; }
    engine::Sprite* getBlast() const { return blast_; }
    engine::Sprite* getArrow() const { return arrow_; }
    /// \brief True once the dismissal has started.
    bool isDismissing() const { return dismissing_; }

    /// \brief The overlay on screen (the latest to enter the running scene), or null: whoever waits
    /// for a tutorial asks here instead of searching every screen's tree for one.
    static Tutorial* getShown();
    void onEnter() override;
    void onExit() override;

protected:
    Tutorial() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool createBox(const char* frame);
    void addText(const std::string& text, float widthShare, float heightShare, float xShare, float yShare,
                 float scale);
    engine::Animation* makeAnimation(const char* frameFormat, int frames) const;
    // A long text laid out as the box says may reach down under the OK button: it then moves up into
    // the room between the button and the box's top, smaller if it must.
    void keepTextClearOfButton();

    // Children, kept alive by the tree.
    engine::Sprite* box_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::ui::Button* okButton_ = nullptr;
    engine::Sprite* dragon_ = nullptr;
    engine::Sprite* eye_ = nullptr;
    engine::Sprite* blast_ = nullptr;
    engine::Sprite* arrow_ = nullptr;

    engine::RefPtr<engine::Animation> blastAnimation_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallower_;
    TutorialID tutorialID_ = kTutorialStoryIntro;
    engine::CallbackPair<engine::SEL_CallFuncN> dismissed_;
    bool dismissing_ = false;
    bool callbackDone_ = false;
};
