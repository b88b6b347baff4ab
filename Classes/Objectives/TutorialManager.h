#pragma once

#include <array>
#include <string>

#include "Objectives/TutorialID.h"
#include "engine/core/Vec2.h"

class Tutorial;

/// \brief The catalogue of tutorial messages: each one's text, layout and arrow point, the "Tutorial_%d"
/// shown flags in stored settings, and the overlay built for an id.
///
/// When a tutorial is offered is up to the screen that offers it; this only answers what and whether.
class TutorialManager {
public:
    /// \brief Layout bits of an entry's type.
    static constexpr int kLayoutStory = 0x1;        // the dragon and the story box
    static constexpr int kLayoutBoard = 0x10;       // the plain message box
    static constexpr int kLayoutArrow = 0x100;      // point the arrow at the entry's arrow position
    static constexpr int kLayoutOkButton = 0x1000;  // add the OK button
    static constexpr int kLayoutCentred = 0x10000;  // with kLayoutBoard: the box goes to the centre
    /// \brief The three layouts the catalogue uses.
    static constexpr int kTypeStory = kLayoutStory;
    static constexpr int kTypeBoardCentred = kLayoutBoard | kLayoutOkButton | kLayoutCentred;
    static constexpr int kTypeBoardSliding = kLayoutBoard | kLayoutOkButton;

    /// \brief The process-wide catalogue, filled on first use.
    static TutorialManager* getInstance();

    /// \brief The message of `id`; "" (logged) for an id outside the catalogue.
    std::string getTutorialText(TutorialID id) const;
    /// \brief The layout bits of `id`; 0 (logged) for an id outside the catalogue.
    int getTutorialType(TutorialID id) const;
    /// \brief Where the arrow of `id` points; (0, 0) for every entry and for ids outside the catalogue.
    engine::Vec2 getArrowPositionTut(TutorialID id) const;

    /// \brief True once `setTutorialAsShown(id)` has been called on this device.
    bool CheckIfTutorialHasBeenShown(TutorialID id) const;
    /// \brief Remembers for good that `id` has been shown.
    void setTutorialAsShown(TutorialID id);

    /// \brief An autoreleased overlay for `id`, laid out by its type, with the notification sound
    /// played; the caller decides whether to add it. Null (logged) for an id outside the catalogue.
    Tutorial* getTutorialForID(TutorialID id) const;

    /// \brief The stored-settings key of the shown flag of `id` ("Tutorial_<id>").
    static std::string shownKey(TutorialID id);

private:
    struct Entry {
        std::string text;
        int type = 0;
        engine::Vec2 arrowPosition;
    };

    TutorialManager();
    void initCatalogue();
    const Entry* entryFor(TutorialID id, const char* caller) const;

    std::array<Entry, kTutorialCount> entries_;
};
