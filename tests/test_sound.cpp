#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/errors.h"
#include "platform/sound.h"
#include "support.h"

using namespace testing_support;
using platform::Sound;
using platform::SoundEvent;

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_multimedia();
        write_wav(dir.path() / "a.wav", 44100, 0.5);
    }
    TempDir dir;
};

TEST_F(SoundFiles, VolumeHoldsForLaterPlays) {
    Sound s((dir.path() / "a.wav").string());
    EXPECT_DOUBLE_EQ(s.volume(), 1.0);
    s.set_volume(0.4);
    s.play();
    s.play();
    EXPECT_DOUBLE_EQ(s.volume(), 0.4);
    s.set_volume(7);
    EXPECT_DOUBLE_EQ(s.volume(), 1.0) << "volume is held to 0..1";
}

TEST_F(SoundFiles, StopEndsEveryPlayOfTheSoundOnly) {
    Sound a((dir.path() / "a.wav").string());
    Sound b((dir.path() / "a.wav").string());
    a.play_looped();
    a.play_looped();
    b.play_looped();
    EXPECT_TRUE(a.playing());
    a.stop();
    EXPECT_FALSE(a.playing());
    EXPECT_TRUE(b.playing()) << "two sounds from one file are separate sounds";
    b.stop();
}

TEST_F(SoundFiles, ListenerHearsPlaysStopsAndVolumes) {
    SoundLog log;
    Sound s((dir.path() / "a.wav").string());
    s.set_volume(0.15);
    s.play();
    s.play_looped();
    s.stop();
    ASSERT_EQ(log.records.size(), 4u);
    EXPECT_EQ(log.records[0].event, SoundEvent::Volume);
    EXPECT_EQ(log.records[1].event, SoundEvent::Play);
    EXPECT_DOUBLE_EQ(log.records[1].volume, 0.15);
    EXPECT_EQ(log.records[2].event, SoundEvent::Loop);
    EXPECT_EQ(log.records[3].event, SoundEvent::Stop);
}

TEST_F(SoundFiles, BrokenFilesRaiseAnErrorNamingTheFile) {
    write_file(dir.path() / "text.wav", "not a sound at all\n");
    write_file(dir.path() / "empty.wav", "");
    const std::string bytes = read_file(dir.path() / "a.wav");
    write_file(dir.path() / "half.wav", bytes.substr(0, bytes.size() / 2));
    for (const char* name : {"missing.wav", "text.wav", "empty.wav", "half.wav"}) {
        const std::string path = (dir.path() / name).string();
        try {
            Sound s(path);
            ADD_FAILURE() << name << " loaded";
        } catch (const platform::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot load " + path + ": "), std::string::npos) << e.what();
        }
    }
}
