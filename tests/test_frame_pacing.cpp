// Frame pacing for a loop that the browser calls back at the display's own
// rate: frame_due decides which calls run a frame of the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/system.h"

namespace {

// Counter units: microseconds, so 60 frames a second is a period of 16,666.
constexpr std::uint64_t kSecond = 1'000'000;
constexpr std::uint64_t kPeriod = kSecond / 60;

// The times of the frames run when calls come at `hz` for `seconds`, each
// call late by a jitter that cycles through `jitter` (microseconds).
std::vector<std::uint64_t> frames_at(double hz, int seconds, std::vector<std::uint64_t> jitter = {0}) {
    const std::uint64_t start = 5 * kSecond;
    std::uint64_t last_deadline = start;
    std::vector<std::uint64_t> frames;
    const auto calls = static_cast<long>(hz * seconds);
    for (long i = 1; i <= calls; ++i) {
        const auto now = start + static_cast<std::uint64_t>(static_cast<double>(i) * kSecond / hz) +
                         jitter[static_cast<std::size_t>(i) % jitter.size()];
        if (platform::frame_due(now, last_deadline, kPeriod)) frames.push_back(now);
    }
    return frames;
}

// The most frames in any one second of the run.
std::size_t busiest_second(const std::vector<std::uint64_t>& frames) {
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; first < frames.size(); ++first) {
        while (last < frames.size() && frames[last] < frames[first] + kSecond) ++last;
        most = std::max(most, last - first);
    }
    return most;
}

}  // namespace

TEST(FramePacing, NeverMoreThanSixtyFramesInASecondAtAnyDisplayRate) {
    struct Case {
        double hz;
        std::size_t fewest_per_second;  // over ten seconds, as a rate
    } cases[] = {
        {30, 30}, {50, 50}, {59.94, 59}, {60, 59}, {75, 59}, {90, 59}, {120, 59}, {144, 59}, {165, 59}, {240, 59},
    };
    for (const Case& c : cases) {
        for (const auto& jitter : {std::vector<std::uint64_t>{0}, std::vector<std::uint64_t>{0, 1500, 300, 2900, 700}}) {
            const auto frames = frames_at(c.hz, 10, jitter);
            EXPECT_LE(busiest_second(frames), 61u) << c.hz << " Hz";
            EXPECT_GE(frames.size(), c.fewest_per_second * 10) << c.hz << " Hz";
        }
    }
}

TEST(FramePacing, ASixtyHertzDisplayRunsAFrameOnEveryCallDespiteJitter) {
    // Calls up to 3 ms early or late around each vertical blank.
    const auto frames = frames_at(60, 10, {3000, 0, 2500, 500, 3000, 0});
    EXPECT_GE(frames.size(), 598u);
}

TEST(FramePacing, CallsComingTooSoonRunNoFrame) {
    std::uint64_t last_deadline = kSecond;
    // Far sooner than a frame: not due, and the grid stays put.
    EXPECT_FALSE(platform::frame_due(kSecond + kPeriod / 2, last_deadline, kPeriod));
    EXPECT_EQ(last_deadline, kSecond);
    // A little early (under a quarter of a frame): due, on the grid.
    EXPECT_TRUE(platform::frame_due(kSecond + kPeriod - kPeriod / 5, last_deadline, kPeriod));
    EXPECT_EQ(last_deadline, kSecond + kPeriod);
    // At once again: not due.
    EXPECT_FALSE(platform::frame_due(kSecond + kPeriod, last_deadline, kPeriod));
}

TEST(FramePacing, AfterAStallTheGridStartsAfreshInsteadOfRushingToCatchUp) {
    std::uint64_t last_deadline = kSecond;
    // The page was out of sight for two seconds.
    const std::uint64_t back = 3 * kSecond;
    EXPECT_TRUE(platform::frame_due(back, last_deadline, kPeriod));
    EXPECT_EQ(last_deadline, back);
    // The next calls keep the ordinary pace: no burst of missed frames.
    EXPECT_FALSE(platform::frame_due(back + kPeriod / 2, last_deadline, kPeriod));
    EXPECT_TRUE(platform::frame_due(back + kPeriod, last_deadline, kPeriod));
}
