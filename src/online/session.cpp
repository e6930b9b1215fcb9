#include "online/session.h"

#include <algorithm>
#include <cmath>

namespace online {

namespace {

// The side that runs ahead sits out at most one frame in this many.
constexpr int kSyncSpacing = 10;
// Out of prediction for this many frames running: "waiting" is shown.
constexpr int kWaitingAfterStalls = 3;
// A checksum report goes out in this many messages in a row: at 10% loss
// all of them are lost about once in a million checks.
constexpr int kCheckRepeats = 6;
// The checks kept unanswered, on either side.
constexpr std::size_t kMaxOpenChecks = 16;

void append(Events& out, const Event& e) {
    switch (e.type) {
        case Event::Type::PlaySound: out.play(e.sound); break;
        case Event::Type::LoopSound: out.loop(e.sound); break;
        case Event::Type::StopSound: out.stop(e.sound); break;
        case Event::Type::GunMove: out.gun_move(e.player, e.weapon); break;
        case Event::Type::GunShot: out.gun_shot(e.player, e.weapon); break;
        case Event::Type::Rumble: out.rumble(e.player); break;
        case Event::Type::ScreenChanged: out.screen_changed(e.from, e.to); break;
        case Event::Type::Request: out.request(e.request); break;
    }
}

template <class Map>
void keep_newest(Map& m, std::size_t n) {
    while (m.size() > n) m.erase(m.begin());
}

std::string frame_text(std::uint32_t f) { return std::to_string(f); }

}  // namespace

Quality quality_of(int round_trip_ms, double loss, std::uint32_t recent_rollback_frames) {
    if (round_trip_ms > 200 || loss > 0.10 || recent_rollback_frames > 240) return Quality::Poor;
    if (round_trip_ms > 100 || loss > 0.03 || recent_rollback_frames > 120) return Quality::Fair;
    return Quality::Good;
}

Session::Session(RollbackGame& game, Link& link, Settings settings, ConfirmedFrames* confirmed)
    : game_(game), link_(link), settings_(settings), observer_(confirmed) {
    settings_.side = settings_.side == 0 ? 0 : 1;
    settings_.delay = std::clamp(settings_.delay, 0, kMaxDelay);
    // The first `delay` frames of this side hold no input: nothing pressed.
    for (int i = 0; i < settings_.delay; ++i) local_.push_back(SideInput{});
    game_.save(slot_before(0));
}

SideInput Session::local_input(std::uint32_t frame) const { return local_[frame - local_base_]; }
SideInput Session::remote_input(std::uint32_t frame) const { return remote_[frame - remote_base_]; }

SideInput Session::predicted() const {
    // The other player keeps holding what they held; a press (a pad action,
    // true only in the frame the button went down) is not repeated.
    SideInput p = remote_last_;
    p.pads = 0;
    return p;
}

void Session::take(const InputMessage& m, std::uint64_t now_ms) {
    ++stats_.messages;
    if (heard_any_ && m.frame < highest_remote_frame_) {
        ++stats_.stale;
        return;
    }
    // What the other side can hold and play follows from what this side
    // sent: it holds no input this side has not made, it plays at most
    // kMaxPrediction frames past the inputs it holds, and it makes inputs at
    // most kMaxDelay frames past the frame it plays. Its inputs start where
    // this side's stop or before: a gap cannot come from a true sender.
    const std::uint64_t end = std::uint64_t{m.first} + m.count;
    if (m.ack > local_end() || std::uint64_t{m.frame} > std::uint64_t{m.ack} + kMaxPrediction ||
        end > std::uint64_t{m.frame} + kMaxDelay || m.first > remote_count_) {
        ++stats_.out_of_window;
        return;
    }
    if (m.has_check && (m.check_frame % kCheckInterval != 0 || m.check_frame >= m.frame)) {
        ++stats_.bad_check;
        return;
    }
    heard_any_ = true;
    highest_remote_frame_ = m.frame;
    last_heard_ms_ = now_ms;
    acked_ = std::max(acked_, m.ack);

    // This side's frame less the other's as it was sent: the true offset
    // plus the time on the way. The other side measures the same the other
    // way round, so half the difference of the two is the offset alone.
    const double sample = static_cast<double>(frame_) - static_cast<double>(m.frame);
    advantage_ = stats_.messages == 1 ? sample : advantage_ * 0.9 + sample * 0.1;
    their_advantage_ = m.advantage / 4.0;

    for (std::uint64_t f = std::max<std::uint64_t>(m.first, remote_count_); f < end; ++f) {
        const SideInput in = m.inputs[static_cast<std::size_t>(f - m.first)];
        remote_.push_back(in);
        const auto frame = static_cast<std::uint32_t>(f);
        if (frame < frame_ && !(in == used_[frame % kSlots])) first_wrong_ = std::min(first_wrong_, frame);
        remote_last_ = in;
        ++remote_count_;
    }
    if (m.has_check) {
        theirs_[m.check_frame] = m.check_sum;
        keep_newest(theirs_, kMaxOpenChecks);
        compare(m.check_frame);
    }
}

void Session::play(std::uint32_t frame, bool again, Events& out) {
    const SideInput mine = local_input(frame);
    const SideInput theirs = frame < remote_count_ ? remote_input(frame) : predicted();
    used_[frame % kSlots] = theirs;
    const input::FrameInput in = settings_.side == 0 ? merge(mine, theirs) : merge(theirs, mine);
    scratch_.clear();
    game_.advance(in, scratch_);
    game_.save(slot_before(frame + 1));
    std::vector<Event>& heard = heard_[frame % kSlots];
    auto emit = [&](const Event& e) {
        append(out, e);
        if (e.type == Event::Type::LoopSound) looping_.push_back(e.sound);
        if (e.type == Event::Type::StopSound) std::erase(looping_, e.sound);
    };
    if (again) {
        // Each event of the new play that was heard already is heard once;
        // what the player heard and the new play no longer makes is undone
        // where that can be: a loop is stopped, a stopped loop goes on.
        std::vector<bool> kept(heard.size(), false);
        std::vector<const Event*> fresh;
        for (const Event& e : scratch_) {
            bool found = false;
            for (std::size_t i = 0; i < heard.size() && !found; ++i)
                if (!kept[i] && heard[i] == e) found = kept[i] = true;
            if (!found) fresh.push_back(&e);
        }
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (kept[i]) continue;
            const Event& gone = heard[i];
            if (gone.type == Event::Type::LoopSound) {
                Events undo;
                undo.stop(gone.sound);
                emit(*undo.begin());
            } else if (gone.type == Event::Type::StopSound) {
                Events undo;
                undo.loop(gone.sound);
                emit(*undo.begin());
            }
        }
        for (const Event* e : fresh) emit(*e);
    } else {
        for (const Event& e : scratch_) emit(e);
    }
    heard = scratch_.list();
}

void Session::confirm_frames() {
    std::uint32_t limit = std::min(remote_count_, frame_);
    if (ending_) limit = std::min(limit, end_frame_ + 1);
    for (std::uint32_t f = confirmed_; f < limit && status_.phase == Phase::Running; ++f) {
        const SideInput mine = local_input(f), theirs = remote_input(f);
        const input::FrameInput in = settings_.side == 0 ? merge(mine, theirs) : merge(theirs, mine);
        if (observer_) observer_->confirmed(f, in, heard_[f % kSlots], slot_before(f), slot_before(f + 1));
        confirmed_ = f + 1;
        if (f % kCheckInterval == 0) {
            const std::size_t slot = slot_before(f + 1);
            const std::uint64_t full = game_.checksum(slot);
            ours_[f] = {static_cast<std::uint32_t>(full ^ (full >> 32)), game_.bytes(slot)};
            keep_newest(ours_, kMaxOpenChecks);
            last_check_sent_ = f;
            last_check_sum_ = ours_[f].sum;
            has_check_to_send_ = true;
            check_repeats_ = kCheckRepeats;
            compare(f);
        }
        if (!ending_ && game_.over(slot_before(f + 1))) {
            // Both sides left the match in this frame: it ends here, shown
            // as it stands after it.
            ending_ = true;
            end_frame_ = f;
            game_.load(slot_before(f + 1));
            break;
        }
    }
}

void Session::compare(std::uint32_t frame) {
    const auto mine = ours_.find(frame);
    const auto other = theirs_.find(frame);
    if (mine == ours_.end() || other == theirs_.end()) return;
    if (mine->second.sum == other->second) {
        ++stats_.checks_matched;
        desync_.has_match = true;
        desync_.matched_frame = frame;
        desync_.matched_state = std::move(mine->second.state);
        ours_.erase(ours_.begin(), std::next(mine));
        theirs_.erase(theirs_.begin(), std::next(other));
        return;
    }
    desync_.frame = frame;
    desync_.ours = mine->second.sum;
    desync_.theirs = other->second;
    link_.send_desync({frame, desync_.ours, desync_.theirs});
    fail(Failure::Desync, "the two computers no longer agree on the match (frame " + frame_text(frame) + ")");
}

void Session::fail(Failure f, const std::string& message) {
    if (status_.phase != Phase::Running) return;
    status_.phase = Phase::Failed;
    status_.failure = f;
    status_.message = message;
    status_.waiting = false;
}

bool Session::sync_says_wait() {
    ++since_sync_wait_;
    if (!heard_any_ || since_sync_wait_ < kSyncSpacing) return false;
    const double ahead = (advantage_ - their_advantage_) / 2;
    if (ahead < 1.0) return false;
    since_sync_wait_ = 0;
    return true;
}

void Session::send() {
    InputMessage m;
    m.ack = remote_count_;
    m.frame = frame_;
    m.advantage = static_cast<std::int8_t>(std::clamp(std::lround(advantage_ * 4), -127l, 127l));
    m.first = std::max(acked_, local_base_);
    m.count = static_cast<std::uint8_t>(std::min<std::size_t>(local_end() - m.first, kMaxMessageInputs));
    for (std::size_t i = 0; i < m.count; ++i) m.inputs[i] = local_input(m.first + static_cast<std::uint32_t>(i));
    if (has_check_to_send_ && check_repeats_ > 0) {
        --check_repeats_;
        m.has_check = true;
        m.check_frame = last_check_sent_;
        m.check_sum = last_check_sum_;
    }
    link_.send(m);
}

void Session::tick(std::uint64_t now_ms, const std::function<SideInput(std::uint32_t)>& local, Events& out) {
    if (status_.phase != Phase::Running) return;
    if (!started_) {
        started_ = true;
        start_ms_ = last_heard_ms_ = now_ms;
    }
    InputMessage m;
    while (link_.receive(m)) take(m, now_ms);
    if (status_.phase != Phase::Running) return;
    if (const auto d = link_.take_desync()) {
        desync_.frame = d->frame;
        desync_.ours = d->receiver_sum;
        desync_.theirs = d->sender_sum;
        fail(Failure::OtherDesync, "the two computers no longer agree on the match (frame " + frame_text(d->frame) + ")");
        return;
    }

    std::uint32_t rerun = 0;
    if (!ending_ && first_wrong_ < frame_) {
        rerun = frame_ - first_wrong_;
        ++stats_.rollbacks;
        stats_.rerun_frames += rerun;
        ++stats_.rollback_lengths[std::min<std::size_t>(rerun, stats_.rollback_lengths.size() - 1)];
        game_.load(slot_before(first_wrong_));
        for (std::uint32_t f = first_wrong_; f < frame_; ++f) play(f, true, out);
    }
    first_wrong_ = UINT32_MAX;
    confirm_frames();
    if (status_.phase != Phase::Running) return;

    // The quality mark looks at the last second's re-runs.
    recent_rerun_ += rerun;
    if (++recent_ticks_ >= 60) {
        recent_rerun_window_ = recent_rerun_;
        recent_rerun_ = 0;
        recent_ticks_ = 0;
    }
    status_.round_trip_ms = link_.round_trip_ms();
    status_.quality = quality_of(status_.round_trip_ms, link_.loss(), recent_rerun_window_);

    const std::uint64_t silent = now_ms - last_heard_ms_;
    const LinkEnd end = link_.end();
    if (ending_) {
        // The match is over here; it is over there too once the other side
        // holds this side's inputs up to its last frame.
        if (acked_ > end_frame_ || end != LinkEnd::Open || silent >= kGiveUpAfterMs) {
            status_.phase = Phase::Finished;
            status_.waiting = false;
        } else {
            send();
        }
        return;
    }
    if (end == LinkEnd::Left || end == LinkEnd::Lost) {
        fail(Failure::OtherLeft, "the other player left the match");
        return;
    }
    if (end == LinkEnd::Open && silent >= kGiveUpAfterMs) {
        fail(Failure::Silent, "nothing heard from the other player for 3 seconds");
        return;
    }

    // A new frame, unless that would predict too far, or this side runs
    // ahead and sits this one out.
    const bool can = std::int64_t{frame_} + 1 - std::int64_t{remote_count_} <= std::int64_t{kMaxPrediction};
    if (!can) {
        ++stats_.prediction_stalls;
        ++stalled_ticks_;
        // The other side finished and will send nothing more: what is
        // missing will never come.
        if (end == LinkEnd::Finished) {
            fail(Failure::OtherLeft, "the other player left the match");
            return;
        }
    } else if (end == LinkEnd::Open && sync_says_wait()) {
        ++stats_.sync_waits;
        stalled_ticks_ = 0;
    } else {
        stalled_ticks_ = 0;
        local_.push_back(local(local_end()));
        play(frame_, false, out);
        ++frame_;
        ++stats_.frames;
    }
    status_.waiting = stalled_ticks_ >= kWaitingAfterStalls || silent >= kWaitingAfterMs;
    status_.frame = frame_;
    status_.confirmed = confirmed_;
    send();

    // Inputs no longer needed: this side's once the other side holds them
    // and they are confirmed; the other side's once confirmed.
    const std::uint32_t keep_local = std::min(acked_, confirmed_);
    if (keep_local > local_base_) {
        local_.erase(local_.begin(), local_.begin() + (keep_local - local_base_));
        local_base_ = keep_local;
    }
    if (confirmed_ > remote_base_) {
        remote_.erase(remote_.begin(), remote_.begin() + (confirmed_ - remote_base_));
        remote_base_ = confirmed_;
    }
}

}  // namespace online
