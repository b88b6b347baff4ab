/*
 * Keeps the text and layout bits of each tutorial message and turns an id into a laid-out overlay.
 * The constructor fills the table once; the lookups then go through entryFor, which checks the
 * id's range and logs a bad one, so callers get an empty text, 0, a zero point or null instead of
 * a read outside the array. getTutorialForID reads an entry's bits and calls the matching Tutorial
 * operations. Whether a message has been shown is kept apart, in stored settings; building an
 * overlay neither reads nor sets that flag, so the offering screen has to do both.
 */
#include "Objectives/TutorialManager.h"

#include <mutex>
#include <new>

#include "Objectives/Tutorial.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace {
// Guards only the creation in getInstance. Lookups take no lock, since nothing writes to the table
// after the constructor.
std::mutex _initMutex;
TutorialManager* _tutorialManager = nullptr;

constexpr const char* kNotificationSound = "res/SFX/tutorialNotification.wav";

// kTutorialCount is itself an enumerator, so a caller can pass it: 0 and 19 are accepted, -1 and
// 20 are not.
bool inCatalogue(TutorialID id) {
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < kTutorialCount;
}
}  // namespace

TutorialManager* TutorialManager::getInstance() {
    // The lock spans both the test and the creation, so two first callers cannot each build a
    // catalogue. If the allocation fails the result is null, and the next call tries again.
    std::lock_guard<std::mutex> lock(_initMutex);
    // Never destroyed: screens may still ask while the process winds down.
    if (!_tutorialManager) _tutorialManager = new (std::nothrow) TutorialManager();
    return _tutorialManager;
}

TutorialManager::TutorialManager() {
    initCatalogue();
}

// An entry's position in the list is its id, so the order must follow the TutorialID enum.
// Inserting a message in the middle would shift the texts after it onto other ids and their stored
// flags; a new one belongs at the end, with kTutorialCount raised. A list that is too short still
// compiles and leaves blank entries of type 0, which get no layout.
void TutorialManager::initCatalogue() {
    // The texts are shown as written, odd spacing and curly apostrophes included: players have seen
    // them this way and the localisation sheets key on them.
    const std::array<Entry, kTutorialCount> entries = {{
        {"The Wraith Prince has taken over the throne! To kick his butt, we need to find the seven legendary "
         "Materia, the Lumerith. Let's search the Kingdom and find them!",
         kTypeStory,
         {}},
        {"Chin up, Princess. If anyone can do this, you can! Let's go!", kTypeStory, {}},
        {"Touch a clump of 3 or more same-coloured gems to smash them!", kTypeBoardCentred, {}},
        {"Some gems carry coins. Coins are useful for buying things, so try and grab as many as you can!",
         kTypeBoardCentred,
         {}},
        {"This is a Materia! Just bring it all down the board to collect it. In time, rarer Materia will "
         "turn "
         "up!",
         kTypeBoardCentred,
         {}},
        {"Some tiles have special powers and can really turn things around.Touch it to try it out!",
         kTypeBoardCentred,
         {}},
        {"Power-ups help rack up amazing scores, add time to the clock, and can really help you out in a "
         "bind.",
         kTypeBoardCentred,
         {}},
        {"All your scores add up to your Grand Total! The better your Total, the higher you rank on the "
         "leaderboard. Connect to FB to compete with your friends!",
         kTypeBoardCentred,
         {}},
        {"Drag the Meteor strike power up anywhere on the board to summon a meteor to smash a bunch of "
         "tiles!",
         kTypeBoardCentred,
         {}},
        {"We can try to craft a weapon using Materia at the Weapons Workshop!", kTypeStory, {}},
        {"You'll need a weapon to defend yourself out there! We can craft weapons at the Weapons Workshop!",
         kTypeStory,
         {}},
        {"Here in the Weapons Workshop, you can use Materia you find during your travels to craft weapons. "
         "Swipe to the side to see other weapons.",
         kTypeStory,
         {}},
        {"Weapons can be upgraded using Materia to become even stronger. The stars indicate a weapon's "
         "upgrade "
         "status, and the sword icon indicates a weapon's damage!",
         kTypeStory,
         {}},
        {"With that dagger, we can face the Wraith Prince's minions! I'm ready to clean this town up!",
         kTypeStory,
         {}},
        {"Tap on enemies to attack them!", kTypeBoardSliding, {}},
        {"Powerful enemies must be defeated before the clock runs out or they'll be resurrected! Defeat them "
         "as "
         "fast as possible for the best rewards!",
         kTypeBoardSliding,
         {}},
        {"Defeat Generals to advance to the next stage. Generals also drop Lives. When you're short on "
         "Lives, "
         "go adventuring for more!",
         kTypeBoardSliding,
         {}},
        {"The only way to defeat the Wraith Prince is to find those seven Materia, the Lumerith. Let's move "
         "on, and keep searching!",
         kTypeStory,
         {}},
        {"It looks like you can upgrade your current weapon! Upgrading weapons requires Materia, and it "
         "increases your weapon\u2019s damage! Give it a try!",
         kTypeStory,
         {}},
        {"Good job! Your weapon is much stronger now. Remember, you\u2019re going to need stronger weapons "
         "as "
         "you continue on your adventure, so make sure you upgrade them whenever you can!",
         kTypeStory,
         {}},
    }};
    entries_ = entries;
}

// The caller's name is only for the log line. The pointer leads into entries_ and stays valid for
// as long as the manager exists.
const TutorialManager::Entry* TutorialManager::entryFor(TutorialID id, const char* caller) const {
    if (!inCatalogue(id)) {
        ENGINE_LOG_ERROR("TutorialManager::%s: no tutorial %d (ids run 0 to %d)", caller,
                         static_cast<int>(id), kTutorialCount - 1);
        return nullptr;
    }
    return &entries_[static_cast<size_t>(id)];
}

std::string TutorialManager::getTutorialText(TutorialID id) const {
    const Entry* entry = entryFor(id, "getTutorialText");
    return entry ? entry->text : std::string();
}

// The result is a set of bits to test with &, not a number to compare: kTypeBoardCentred is 0x10 +
// 0x1000 + 0x10000 = 0x11010. The 0 for a bad id matches no bit.
int TutorialManager::getTutorialType(TutorialID id) const {
    const Entry* entry = entryFor(id, "getTutorialType");
    return entry ? entry->type : 0;
}

engine::Vec2 TutorialManager::getArrowPositionTut(TutorialID id) const {
    const Entry* entry = entryFor(id, "getArrowPositionTut");
    return entry ? entry->arrowPosition : engine::Vec2::ZERO;
}

// Reader and writer both build the key here, so they cannot drift apart. The id is not
// range-checked, unlike in the table lookups.
std::string TutorialManager::shownKey(TutorialID id) {
    return engine::stringFormat("Tutorial_%d", static_cast<int>(id));
}

bool TutorialManager::CheckIfTutorialHasBeenShown(TutorialID id) const {
    // A key that was never written reads as false, so a new message counts as not yet shown
    // without any set-up.
    return engine::StoredSettings::getInstance()->getBoolForKey(shownKey(id), false);
}

void TutorialManager::setTutorialAsShown(TutorialID id) {
    engine::StoredSettings::getInstance()->setBoolForKey(shownKey(id), true);
}

Tutorial* TutorialManager::getTutorialForID(TutorialID id) const {
    const Entry* entry = entryFor(id, "getTutorialForID");
    // Checked before anything is created, so a bad id produces neither an overlay nor a sound.
    if (!entry) return nullptr;

    Tutorial* overlay = Tutorial::create();
    if (!overlay) {
        ENGINE_LOG_ERROR("TutorialManager: the overlay for tutorial %d could not be built",
                         static_cast<int>(id));
        return nullptr;
    }
    // The chime goes off whenever an overlay is built, even one the caller then drops (hints off).
    engine::AudioEngine::getInstance()->playEffect(kNotificationSound);

    // The story bit is tested first, and only one layout runs. A story entry (0x1) has no
    // OK-button bit because InitWithCharacter puts the button in itself. A sliding board entry
    // (0x1010) takes the second branch with centred false, then gets its button below.
    if (entry->type & kLayoutStory) {
        overlay->InitWithCharacter(entry->text, id);
    } else if (entry->type & kLayoutBoard) {
        overlay->InitWithoutCharcter(entry->text, id, (entry->type & kLayoutCentred) != 0);
    }
    if (entry->type & kLayoutArrow) overlay->PointArrowAt(entry->arrowPosition.x, entry->arrowPosition.y);
    // Has to follow the layout step, because the button sits on the box made there.
    if (entry->type & kLayoutOkButton) overlay->AddButton();
    return overlay;
}
