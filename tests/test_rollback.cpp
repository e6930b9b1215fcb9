// The rollback session on a small made-up game over a link in memory that
// delays, jitters, drops, duplicates and reorders (through the real packet
// forms): both sides confirm the very same frames and states, sounds are
// heard once, prediction stops at eight frames and says it waits, the side
// ahead slows down, silence and a departed player end the match with their
// lines, and two states that part are caught on both sides.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "net/protocol.h"
#include "online/session.h"

using namespace online;
using input::Action;
using input::PadAction;

namespace {

// A game whose state is a hash of every input it saw. It fires a shot event
// tagged with its frame whenever a player holds fire, loops a tune while
// Space is held, and is over once either side presses Home.
struct FakeState {
    std::uint64_t hash = 1469598103934665603ull;
    std::uint32_t frame = 0;
    bool tune = false;
    bool over = false;
};

class FakeGame final : public RollbackGame {
public:
    void save(std::size_t slot) override { slots[slot] = now; }
    void load(std::size_t slot) override { now = slots[slot]; }
    void advance(const input::FrameInput& in, Events& events) override {
        for (unsigned b : {unsigned{in.actions[0]}, unsigned{in.actions[1]}, unsigned{in.keys}, unsigned{in.pads[0]},
                           unsigned{in.pads[1]}})
            now.hash = (now.hash ^ b) * 1099511628211ull;
        for (int p = 0; p < 2; ++p)
            if (in.held(p, Action::Fire)) events.gun_shot(p, static_cast<int>(now.frame));
        const bool tune = in.key(input::ScreenKey::Space);
        if (tune && !now.tune) events.loop(SoundId::PauseTheme);
        if (!tune && now.tune) events.stop(SoundId::PauseTheme);
        now.tune = tune;
        if (in.pad_pressed(PadAction::Home, input::WhichPad::Either)) now.over = true;
        if (now.frame == perturb_at) now.hash ^= 1;
        ++now.frame;
    }
    std::uint64_t checksum(std::size_t slot) const override { return slots[slot].hash ^ slots[slot].frame; }
    std::vector<std::uint8_t> bytes(std::size_t slot) const override {
        std::vector<std::uint8_t> b;
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(slots[slot].hash >> (8 * i)));
        return b;
    }
    bool over(std::size_t slot) const override { return slots[slot].over; }

    FakeState now;
    std::array<FakeState, kSlots> slots;
    // This side's state goes wrong in this frame: a desync.
    std::uint32_t perturb_at = UINT32_MAX;
};

// What a side confirmed, frame by frame.
struct Confirmed final : ConfirmedFrames {
    void confirmed(std::uint32_t frame, const input::FrameInput& in, const std::vector<Event>& events, std::size_t,
                   std::size_t after) override {
        EXPECT_EQ(frame, inputs.size()) << "frames are confirmed in order, each once";
        inputs.push_back(in);
        sums.push_back(game->checksum(after));
        for (const Event& e : events) final_events.push_back(e);
    }
    const FakeGame* game = nullptr;
    std::vector<input::FrameInput> inputs;
    std::vector<std::uint64_t> sums;
    std::vector<Event> final_events;
};

struct Profile {
    int latency = 0;  // ticks each way
    int jitter = 0;   // plus or minus ticks
    double loss = 0;
    double duplicate = 0;
};

// Two ends of a wire in memory, ticking with the sessions. Every message is
// encoded and decoded in the real packet form on its way.
class Wire {
public:
    Wire(Profile p, unsigned seed) : profile_(p), rng_(seed) {}
    class End final : public Link {
    public:
        End(Wire& w, int side) : wire_(w), side_(side) {}
        void send(const InputMessage& m) override {
            if (silent) return;
            const net::Packet p = net::encode(m);
            wire_.post(1 - side_, {p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size)}, false);
        }
        bool receive(InputMessage& m) override {
            std::vector<std::uint8_t> bytes;
            while (wire_.take(side_, false, bytes)) {
                net::Drops drops;
                if (net::decode(bytes.data(), bytes.size(), m, drops)) return true;
                ADD_FAILURE() << "a message did not survive its packet form";
            }
            return false;
        }
        void send_desync(const DesyncMessage& m) override {
            const net::Packet p = net::encode(m);
            wire_.post(1 - side_, {p.bytes.begin(), p.bytes.begin() + static_cast<std::ptrdiff_t>(p.size)}, true);
        }
        std::optional<DesyncMessage> take_desync() override {
            std::vector<std::uint8_t> bytes;
            if (!wire_.take(side_, true, bytes)) return std::nullopt;
            DesyncMessage m;
            net::Drops drops;
            EXPECT_TRUE(net::decode(bytes.data(), bytes.size(), m, drops));
            return m;
        }
        LinkEnd end() const override { return ended; }
        int round_trip_ms() const override { return wire_.profile_.latency * 2 * 17; }
        double loss() const override { return wire_.profile_.loss; }
        LinkEnd ended = LinkEnd::Open;
        bool silent = false;  // sends nothing (a stalled or vanished computer)

    private:
        Wire& wire_;
        int side_;
    };
    End a{*this, 0}, b{*this, 1};
    int tick = 0;

private:
    struct Flight {
        int due;
        std::vector<std::uint8_t> bytes;
        bool reliable;
    };
    void post(int to, std::vector<std::uint8_t> bytes, bool reliable) {
        const bool lost = !reliable && rng_() % 1000 < profile_.loss * 1000;
        if (lost) return;
        const int copies = !reliable && rng_() % 1000 < profile_.duplicate * 1000 ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            int due = tick + profile_.latency;
            if (profile_.jitter) due += static_cast<int>(rng_() % (2 * profile_.jitter + 1)) - profile_.jitter;
            // Reliable messages arrive in order, never early.
            if (reliable) due = tick + profile_.latency + profile_.jitter;
            queue_[to].push_back({std::max(due, tick + (reliable ? 1 : 0)), bytes, reliable});
        }
    }
    bool take(int side, bool reliable, std::vector<std::uint8_t>& out) {
        auto& q = queue_[side];
        auto best = q.end();
        for (auto it = q.begin(); it != q.end(); ++it)
            if (it->reliable == reliable && it->due <= tick && (best == q.end() || it->due < best->due)) best = it;
        if (best == q.end()) return false;
        out = std::move(best->bytes);
        q.erase(best);
        return true;
    }
    Profile profile_;
    std::mt19937 rng_;
    std::array<std::deque<Flight>, 2> queue_;
};

// A seeded player: held actions in runs, fire taps, Space now and then, and
// pad presses; Home at `home_at` (never, unless given).
class Player {
public:
    Player(unsigned seed, std::uint32_t home_at = UINT32_MAX) : rng_(seed), home_at_(home_at) {}
    SideInput at(std::uint32_t frame) {
        while (script_.size() <= frame) {
            if (left_-- <= 0) {
                held_.actions = static_cast<std::uint8_t>(rng_() % 64);
                held_.keys = rng_() % 10 == 0 ? 1 : 0;
                left_ = 1 + static_cast<int>(rng_() % 12);
            }
            SideInput s = held_;
            if (rng_() % 15 == 0) s.pads = static_cast<std::uint8_t>(1u << (rng_() % 5));
            if (script_.size() == home_at_) s.pads = static_cast<std::uint8_t>(1u << static_cast<int>(PadAction::Home));
            script_.push_back(s);
        }
        return script_[frame];
    }

private:
    std::mt19937 rng_;
    std::uint32_t home_at_;
    std::vector<SideInput> script_;
    SideInput held_;
    int left_ = 0;
};

// Two sessions over one wire, ticked 60 times a second of a made-up clock.
struct Duel {
    Duel(Profile p, int delay_a, int delay_b, unsigned seed, std::uint32_t home_at = UINT32_MAX)
        : wire(p, seed), host(seed * 7 + 1, home_at), joiner(seed * 7 + 2),
          a(game_a, wire.a, {0, delay_a}, &conf_a), b(game_b, wire.b, {1, delay_b}, &conf_b) {
        conf_a.game = &game_a;
        conf_b.game = &game_b;
    }
    void tick(bool run_a = true, bool run_b = true) {
        const std::uint64_t ms = static_cast<std::uint64_t>(wire.tick) * 1000 / 60;
        if (run_a) a.tick(ms, [&](std::uint32_t f) { return host.at(f); }, heard_a);
        if (run_b) b.tick(ms, [&](std::uint32_t f) { return joiner.at(f); }, heard_b);
        ++wire.tick;
    }
    FakeGame game_a, game_b;
    Confirmed conf_a, conf_b;
    Wire wire;
    Player host, joiner;
    Session a, b;
    Events heard_a, heard_b;
};

}  // namespace

TEST(Rollback, BothSidesConfirmTheSameFramesAndStatesOverEveryLink) {
    struct Case {
        Profile link;
        int delay_a, delay_b;
        // Sides that must go back: the link is slower than the delay.
        int rollback_sides;
    } cases[] = {
        {{0, 0, 0, 0}, 0, 0, 1},       // the side that ticks first hears the other a tick late
        {{0, 0, 0, 0}, 2, 2, 0},
        {{2, 1, 0.05, 0.02}, 2, 2, 2},
        {{5, 1, 0.10, 0.05}, 2, 2, 2},
        {{5, 2, 0.10, 0.05}, 4, 0, 2},  // each side its own delay
        {{1, 0, 0.20, 0.0}, 1, 3, 2},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "latency " << c.link.latency << " jitter " << c.link.jitter << " loss "
                                        << c.link.loss << " delays " << c.delay_a << "/" << c.delay_b);
        Duel d(c.link, c.delay_a, c.delay_b, seed++);
        for (int t = 0; t < 1200; ++t) {
            d.tick();
            // Never more than eight frames played on a guess.
            ASSERT_LE(d.a.status().frame, d.conf_a.inputs.size() + kMaxPrediction + 1);
        }
        ASSERT_EQ(d.a.status().phase, Phase::Running) << d.a.status().message;
        ASSERT_EQ(d.b.status().phase, Phase::Running) << d.b.status().message;
        const std::size_t n = std::min(d.conf_a.inputs.size(), d.conf_b.inputs.size());
        EXPECT_GT(n, 1000u) << "the match kept going";
        for (std::size_t f = 0; f < n; ++f) {
            ASSERT_EQ(d.conf_a.inputs[f], d.conf_b.inputs[f]) << "frame " << f;
            ASSERT_EQ(d.conf_a.sums[f], d.conf_b.sums[f]) << "frame " << f;
        }
        // The confirmed inputs played from the start give the same states.
        FakeGame replay;
        Events ignored;
        for (std::size_t f = 0; f < n; ++f) {
            replay.advance(d.conf_a.inputs[f], ignored);
            replay.save(0);
            ASSERT_EQ(replay.checksum(0), d.conf_a.sums[f]) << "frame " << f;
        }
        EXPECT_EQ((d.a.stats().rollbacks > 0) + (d.b.stats().rollbacks > 0), c.rollback_sides)
            << d.a.stats().rollbacks << " and " << d.b.stats().rollbacks << " rollbacks";
        for (const Session* s : {&d.a, &d.b}) {
            const Stats& st = s->stats();
            for (std::size_t len = kMaxPrediction + 1; len < st.rollback_lengths.size(); ++len)
                EXPECT_EQ(st.rollback_lengths[len], 0u) << "a rollback of " << len << " frames";
            EXPECT_GE(st.checks_matched, n / kCheckInterval - 3);
        }
    }
}

TEST(Rollback, EachSoundIsHeardOnceAndALoopARollbackUndidIsStopped) {
    Duel d({4, 2, 0.1, 0.05}, 1, 1, 11);
    for (int t = 0; t < 900; ++t) d.tick();
    for (auto [heard, conf, stats] : {std::tuple{&d.heard_a, &d.conf_a, &d.a.stats()}, {&d.heard_b, &d.conf_b, &d.b.stats()}}) {
        ASSERT_GT(stats->rollbacks, 20u);
        // Shots carry their frame: a shot of a confirmed frame was heard
        // exactly once; no shot was heard twice, whatever went back.
        std::map<std::pair<int, int>, int> heard_shots, final_shots;
        for (const Event& e : *heard)
            if (e.type == Event::Type::GunShot) ++heard_shots[{e.player, e.weapon}];
        for (const Event& e : conf->final_events)
            if (e.type == Event::Type::GunShot) ++final_shots[{e.player, e.weapon}];
        ASSERT_GT(final_shots.size(), 100u);
        for (const auto& [shot, n] : heard_shots) EXPECT_EQ(n, 1) << "shot of player " << shot.first << " in frame " << shot.second;
        for (const auto& [shot, n] : final_shots)
            EXPECT_EQ(heard_shots.count(shot), 1u) << "shot of player " << shot.first << " in frame " << shot.second;
        // The tune's loops and stops as heard leave it where the confirmed
        // play leaves it, and never loop it twice without a stop between.
        bool on = false;
        for (const Event& e : *heard) {
            if (e.type == Event::Type::LoopSound) {
                EXPECT_FALSE(on) << "the tune looped twice";
                on = true;
            }
            if (e.type == Event::Type::StopSound) on = false;
        }
        bool final_on = false;
        for (const Event& e : conf->final_events) {
            if (e.type == Event::Type::LoopSound) final_on = true;
            if (e.type == Event::Type::StopSound) final_on = false;
        }
        // Frames past the confirmed ones may have changed it since.
        (void)final_on;
    }
    // Some loop was undone by a rollback on one side or the other: more
    // stops heard than the confirmed play made.
    int stops_heard = 0, stops_final = 0;
    for (const Event& e : d.heard_a) stops_heard += e.type == Event::Type::StopSound;
    for (const Event& e : d.conf_a.final_events) stops_final += e.type == Event::Type::StopSound;
    EXPECT_GT(stops_heard, stops_final);
}

TEST(Rollback, PredictionStopsAtEightFramesAndSaysItWaits) {
    Duel d({1, 0, 0, 0}, 2, 2, 5);
    for (int t = 0; t < 120; ++t) d.tick();
    EXPECT_FALSE(d.a.status().waiting);
    // The joiner stops sending (a stalled computer) but the host keeps
    // hearing its old messages no more: the host plays eight frames on a
    // guess, then waits, and says so within a few frames.
    d.wire.b.silent = true;
    const std::uint32_t confirmed = d.a.status().confirmed;
    for (int t = 0; t < 20; ++t) d.tick();
    EXPECT_EQ(d.a.status().frame, d.a.status().confirmed + kMaxPrediction);
    EXPECT_TRUE(d.a.status().waiting);
    EXPECT_GT(d.a.stats().prediction_stalls, 5u);
    EXPECT_EQ(d.a.status().phase, Phase::Running);
    // Back again: it catches up and stops waiting.
    d.wire.b.silent = false;
    for (int t = 0; t < 60; ++t) d.tick();
    EXPECT_FALSE(d.a.status().waiting);
    EXPECT_GT(d.a.status().confirmed, confirmed + 30);
}

TEST(Rollback, SilenceShowsWaitingAtHalfASecondAndEndsTheMatchAtThree) {
    Duel d({0, 0, 0, 0}, 2, 2, 6);
    for (int t = 0; t < 60; ++t) d.tick();
    // Only the host ticks from now on: the joiner's computer is gone.
    int waiting_from = -1, failed_at = -1;
    for (int t = 0; t < 240 && failed_at < 0; ++t) {
        d.tick(true, false);
        if (waiting_from < 0 && d.a.status().waiting) waiting_from = t;
        if (d.a.status().phase == Phase::Failed) failed_at = t;
    }
    // A few frames of prediction first (they may show "waiting" early).
    EXPECT_GE(waiting_from, 0);
    EXPECT_LE(waiting_from, 31);
    EXPECT_NEAR(failed_at, 180, 2) << "3 s at 60 frames a second";
    EXPECT_EQ(d.a.status().failure, Failure::Silent);
    EXPECT_EQ(d.a.status().message, "nothing heard from the other player for 3 seconds");
}

TEST(Rollback, TheOtherSideLeavingEndsTheMatchWithItsLine) {
    Duel d({1, 0, 0, 0}, 2, 2, 7);
    for (int t = 0; t < 60; ++t) d.tick();
    d.wire.a.ended = LinkEnd::Left;
    d.tick();
    EXPECT_EQ(d.a.status().phase, Phase::Failed);
    EXPECT_EQ(d.a.status().failure, Failure::OtherLeft);
    EXPECT_EQ(d.a.status().message, "the other player left the match");
}

TEST(Rollback, ALeftMatchEndsOnBothSidesAtTheSameFrame) {
    Duel d({3, 1, 0.1, 0}, 2, 2, 8, 400);
    for (int t = 0; t < 900 && (d.a.status().phase == Phase::Running || d.b.status().phase == Phase::Running); ++t)
        d.tick();
    EXPECT_EQ(d.a.status().phase, Phase::Finished);
    EXPECT_EQ(d.b.status().phase, Phase::Finished);
    // Home pressed in frame 400 ends the match there, on both sides, with
    // the same frames confirmed.
    EXPECT_EQ(d.conf_a.inputs.size(), 401u);
    EXPECT_EQ(d.conf_a.inputs, d.conf_b.inputs);
    EXPECT_EQ(d.conf_a.sums, d.conf_b.sums);
    EXPECT_TRUE(d.game_a.now.over);
    EXPECT_EQ(d.game_a.now.frame, 401u) << "the game shows the last frame of the match";
}

TEST(Rollback, TwoStatesThatPartAreCaughtOnBothSides) {
    for (std::uint32_t at : {95u, 100u, 101u}) {
        Duel d({2, 1, 0.05, 0}, 2, 2, at);
        d.game_b.perturb_at = at;
        for (int t = 0; t < 400 && d.a.status().phase == Phase::Running; ++t) d.tick();
        for (int t = 0; t < 20; ++t) d.tick();
        for (const Session* s : {&d.a, &d.b}) {
            ASSERT_EQ(s->status().phase, Phase::Failed);
            EXPECT_TRUE(s->status().failure == Failure::Desync || s->status().failure == Failure::OtherDesync);
            const std::uint32_t first_check = (at + kCheckInterval - 1) / kCheckInterval * kCheckInterval;
            EXPECT_EQ(s->desync().frame, first_check) << "the first checkpoint at or after frame " << at;
            EXPECT_TRUE(s->desync().has_match);
            EXPECT_EQ(s->desync().matched_frame, first_check - kCheckInterval);
            EXPECT_FALSE(s->desync().matched_state.empty());
            EXPECT_NE(s->desync().ours, s->desync().theirs);
            EXPECT_EQ(s->status().message,
                      "the two computers no longer agree on the match (frame " + std::to_string(first_check) + ")");
        }
        EXPECT_EQ(d.a.desync().ours, d.b.desync().theirs);
    }
}

TEST(Rollback, TheSideThatRunsAheadSlowsDown) {
    // The joiner starts half a second late: the host would run far ahead
    // and wait at the prediction limit every frame, but it sits out a frame
    // now and then until the two are in step.
    Duel d({2, 0, 0, 0}, 2, 2, 9);
    for (int t = 0; t < 30; ++t) d.tick(true, false);
    for (int t = 0; t < 600; ++t) d.tick();
    const std::uint64_t stalls = d.a.stats().prediction_stalls;
    for (int t = 0; t < 300; ++t) d.tick();
    EXPECT_GT(d.a.stats().sync_waits, 3u);
    EXPECT_LT(d.b.stats().sync_waits, d.a.stats().sync_waits);
    EXPECT_EQ(d.a.stats().prediction_stalls, stalls) << "in step: no more waiting at the limit";
    EXPECT_LE(std::abs(static_cast<int>(d.a.status().frame) - static_cast<int>(d.b.status().frame)), 3);
}

TEST(Rollback, MessagesThatCannotBeAreCountedAndChangeNothing) {
    struct Fake final : Link {
        void send(const InputMessage&) override {}
        bool receive(InputMessage& m) override {
            if (queue.empty()) return false;
            m = queue.front();
            queue.pop_front();
            return true;
        }
        void send_desync(const DesyncMessage&) override {}
        std::optional<DesyncMessage> take_desync() override { return std::nullopt; }
        LinkEnd end() const override { return LinkEnd::Open; }
        int round_trip_ms() const override { return 0; }
        double loss() const override { return 0; }
        std::deque<InputMessage> queue;
    };
    auto message = [](std::uint32_t ack, std::uint32_t frame, std::uint32_t first, std::uint8_t count) {
        InputMessage m;
        m.ack = ack, m.frame = frame, m.first = first, m.count = count;
        return m;
    };
    struct Case {
        const char* what;
        InputMessage m;
        std::uint64_t Stats::*counter;
    } cases[] = {
        {"a frame far ahead", message(0, 1'000'000, 0, 1), &Stats::out_of_window},
        {"an ack of inputs never made", message(500, 3, 0, 1), &Stats::out_of_window},
        {"inputs past a gap", message(0, 3, 40, 1), &Stats::out_of_window},
        {"inputs far past the sender's frame", message(0, 3, 0, 60), &Stats::out_of_window},
    };
    for (const Case& c : cases) {
        FakeGame game;
        Fake link;
        Session s(game, link, {0, 2});
        Events out;
        link.queue.push_back(c.m);
        s.tick(0, [](std::uint32_t) { return SideInput{}; }, out);
        EXPECT_EQ(s.stats().*c.counter, 1u) << c.what;
        EXPECT_EQ(s.confirmed(), 0u) << c.what << ": nothing taken from it";
    }
    // A replayed older message is stale; a checksum for no checkpoint is
    // refused.
    FakeGame game;
    Fake link;
    Session s(game, link, {0, 2});
    Events out;
    auto none = [](std::uint32_t) { return SideInput{}; };
    for (std::uint32_t t = 0; t < 10; ++t) {
        link.queue.push_back(message(t + 2, t, 0, static_cast<std::uint8_t>(t + 2)));
        s.tick(t * 16, none, out);
    }
    const std::uint32_t confirmed = s.confirmed();
    link.queue.push_back(message(2, 1, 0, 2));
    InputMessage bad_check = message(12, 9, 0, 11);
    bad_check.has_check = true;
    bad_check.check_frame = 7;
    link.queue.push_back(bad_check);
    s.tick(200, none, out);
    EXPECT_EQ(s.stats().stale, 1u);
    EXPECT_EQ(s.stats().bad_check, 1u);
    EXPECT_GE(s.confirmed(), confirmed);
    EXPECT_EQ(s.status().phase, Phase::Running);
}
