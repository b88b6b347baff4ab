/*
 * Checks the audio engine in front of replaceable backends: it resolves sound names to files,
 * clamps volumes and hands the calls on. The fixture puts a recording backend into the shared
 * engine and a few small files into a temporary search path, so tests can compare the calls that
 * arrived with those made. Names that do not resolve go to a handler that collects them, and must
 * not reach the backend. The last test swaps backends to check the order of shutdown and the
 * silent player that takes over when none is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/testing/RecordingAudio.h"

namespace {

using engine::AudioEngine;
using engine::FileUtils;
using engine::testing::RecordingAudio;
using Kind = RecordingAudio::Kind;
using storage_test::FileUtilsState;
using storage_test::TempDir;

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        // The contents need not be real audio: the files have to exist for the names to resolve,
        // and the recorder does not decode them.
        dir.write("res/SFX/menuLoop.wav", "music");
        dir.write("res/SFX/timeRunOut.ogg", "music");
        dir.write("res/SFX/gemBreak.wav", "blip");
        dir.write("res/SFX/button.wav", "blip");
        FileUtils::getInstance()->setSearchPaths({dir.file("res")});
        FileUtils::getInstance()->setOverrideFolder("");
        FileUtils::getInstance()->setStrictResources(true);
        // The handler captures this fixture, so it must not be called once the fixture is gone.
        FileUtils::getInstance()->setMissingResourceHandler(
            [this](const std::string& name) { missing.push_back(name); });
        auto backend = std::make_unique<RecordingAudio>();
        // Taken before the move, which leaves the local pointer empty; the engine owns the
        // recorder from then on.
        rec = backend.get();
        audio->setBackend(std::move(backend));
    }
    // The engine is a singleton and outlives the test, so the recorder is taken out here and does
    // not carry over into the next one.
    void TearDown() override { audio->setBackend(nullptr); }

    TempDir dir;
    FileUtilsState saved;
    AudioEngine* audio = AudioEngine::getInstance();
    // Borrowed from the engine. It dangles as soon as setBackend puts something else in, so a test
    // that swaps the backend must not use it afterwards.
    RecordingAudio* rec = nullptr;
    std::vector<std::string> missing;
};

TEST_F(AudioEngineTest, RecordsTheGamesSoundInOrder) {
    // Set to the value it has by default, yet the call still has to appear in the record.
    audio->setBackgroundMusicVolume(1.f);
    audio->setEffectsVolume(0.f);
    audio->preloadEffect("SFX/gemBreak.wav");
    audio->playBackgroundMusic("SFX/menuLoop.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    unsigned blip = audio->playEffect("SFX/gemBreak.wav");
    unsigned loop = audio->playEffect("SFX/button.wav", true);
    EXPECT_NE(blip, 0u);
    EXPECT_NE(blip, loop);
    // Just the looping effect is listed; the one played once is not.
    EXPECT_EQ(rec->loopingEffects(), (std::set<unsigned>{loop}));
    audio->stopEffect(loop);
    EXPECT_TRUE(rec->loopingEffects().empty());
    // Starts while the loop is still playing. The engine hands over the new music without a
    // stopMusic of its own, as the record below shows.
    audio->playBackgroundMusic("SFX/timeRunOut.ogg");
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->unloadEffect("SFX/gemBreak.wav");

    // Effect numbers are put in from the returned handles, because the backend picks them. Calls
    // that left out the loop argument are recorded as "once".
    EXPECT_EQ(rec->describeCalls(), (std::vector<std::string>{
                                        "musicVolume 1.00",
                                        "effectsVolume 0.00",
                                        "preloadEffect SFX/gemBreak.wav",
                                        "playMusic SFX/menuLoop.wav loop",
                                        "pauseMusic",
                                        "resumeMusic",
                                        "playEffect SFX/gemBreak.wav once #" + std::to_string(blip),
                                        "playEffect SFX/button.wav loop #" + std::to_string(loop),
                                        "stopEffect #" + std::to_string(loop),
                                        "playMusic SFX/timeRunOut.ogg once",
                                        "stopAllEffects",
                                        "stopMusic",
                                        "unloadEffect SFX/gemBreak.wav",
                                    }));
    // The backend got resolved paths; the record keeps the names the game used.
    std::vector<RecordingAudio::Call> plays = rec->callsOf(Kind::PlayEffect);
    // Stops the test here if the count is off, since plays[0] is read next.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, dir.file("res/SFX/gemBreak.wav"));
    EXPECT_EQ(rec->effectsPlayed(), (std::vector<std::string>{"SFX/gemBreak.wav", "SFX/button.wav"}));
    EXPECT_EQ(rec->count(Kind::PlayMusic), 2u);
    EXPECT_TRUE(missing.empty());
}

TEST_F(AudioEngineTest, RecorderTracksTheCurrentMusic) {
    audio->playBackgroundMusic("SFX/menuLoop.wav", true);
    EXPECT_EQ(rec->currentMusic(), "SFX/menuLoop.wav");
    EXPECT_TRUE(rec->isMusicLooping());
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(rec->isMusicPaused());
    EXPECT_EQ(rec->currentMusic(), "SFX/menuLoop.wav");
    audio->playBackgroundMusic("SFX/timeRunOut.ogg", false);  // replaces and unpauses
    EXPECT_FALSE(rec->isMusicPaused());
    EXPECT_FALSE(rec->isMusicLooping());
    EXPECT_EQ(rec->currentMusic(), "SFX/timeRunOut.ogg");
    audio->stopBackgroundMusic(true);
    EXPECT_EQ(rec->currentMusic(), "");
    // Empties the list of calls but not the player's state, so the stopped music still reads as
    // stopped.
    rec->clear();
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());  // clearing the record keeps the state
}

TEST_F(AudioEngineTest, MissingSoundsAreReportedAndNothingPlays) {
    audio->playBackgroundMusic("SFX/noSuchLoop.wav", true);
    // 0 is the handle for nothing played; stopEffect(0) further down must then do nothing and not
    // reach the backend.
    EXPECT_EQ(audio->playEffect("SFX/noSuchBlip.wav"), 0u);
    audio->preloadEffect("SFX/noSuchBlip.wav");
    audio->playEffect("");
    audio->unloadEffect("SFX/noSuchBlip.wav");  // unloading what is not there is not worth a report
    audio->stopEffect(0);
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Three reports for the six calls: music, play and preload. A name is reported again on each
    // failed use, so the blip is there twice; the empty name, the unload and the stop add nothing.
    EXPECT_EQ(missing,
              (std::vector<std::string>{"SFX/noSuchLoop.wav", "SFX/noSuchBlip.wav", "SFX/noSuchBlip.wav"}));
}

TEST_F(AudioEngineTest, VolumesAreClampedAndKept) {
    struct Case {
        float in, out;
    };
    // NaN needs its own handling, since it compares false with both limits and would slip through
    // a plain clamp. It becomes 0, which is silence.
    const Case cases[] = {{0.5f, 0.5f}, {1.5f, 1.f}, {-2.f, 0.f}, {NAN, 0.f}, {0.f, 0.f}, {1.f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        audio->setBackgroundMusicVolume(c.in);
        audio->setEffectsVolume(c.in);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.out);
        EXPECT_EQ(audio->getEffectsVolume(), c.out);
        // The backend has to receive the clamped value too, not the raw one.
        EXPECT_EQ(rec->getMusicVolume(), c.out);
        EXPECT_EQ(rec->getEffectsVolume(), c.out);
    }
}

// Writes what happens to it into a log the test keeps after the backend is gone.
class WatchedBackend : public engine::NullAudioBackend {
  public:
    explicit WatchedBackend(std::vector<std::string>* log) : log_(log) {}
    ~WatchedBackend() override { log_->push_back("destroyed"); }
    void stopMusic() override {
        log_->push_back("stopMusic");
        // Passed on so that the base class's own playing state is cleared as well.
        NullAudioBackend::stopMusic();
    }
    void stopAllEffects() override { log_->push_back("stopAllEffects"); }

  private:
    // Borrowed, and written to even by the destructor, so the vector must outlive the backend.
    std::vector<std::string>* log_;
};

TEST_F(AudioEngineTest, ReplacingTheBackendStopsTheOldOneAndResetsVolumes) {
    std::vector<std::string> log;
    // This already destroys the fixture's recorder, so rec is not used in this test.
    audio->setBackend(std::make_unique<WatchedBackend>(&log));
    audio->setBackgroundMusicVolume(0.25f);
    audio->playBackgroundMusic("SFX/menuLoop.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Destroys the watched backend while the local log still exists; leaving that to TearDown
    // would write to a dead vector.
    audio->setBackend(nullptr);
    // Sounds are stopped before the backend is destroyed, effects first and then music.
    EXPECT_EQ(log, (std::vector<std::string>{"stopAllEffects", "stopMusic", "destroyed"}));
    // The 0.25 belonged to the old backend; a new one starts at full volume.
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    ASSERT_NE(audio->getBackend(), nullptr);

    // The silent stand-in still behaves like a player.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("SFX/menuLoop.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The same sound played twice gets two handles, so that each can be stopped on its own.
    unsigned a = audio->playEffect("SFX/button.wav");
    unsigned b = audio->playEffect("SFX/button.wav");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

}  // namespace
