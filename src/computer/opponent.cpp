#include "computer/opponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "maths/trig.h"

namespace computer {

namespace {

using namespace arena;

// The length of a frame the computer reckons with; the game steps by the
// frame's measured time, which is this or close to it.
constexpr double kFrame = 1.0 / 60;
// Views remembered: enough for the slowest reaction.
constexpr int kMemory = 48;
// Frames the fire key stays down at the least: a person's press, never a
// one-frame flick.
constexpr int kShortestPress = 3;
// Frames ahead the computer looks for a meeting.
constexpr double kHorizon = 900;
constexpr double kDegree = 0.017453292519943295;
// Bubbles followed each way, at the most.
constexpr std::size_t kFollowed = 16;

// A small seeded generator (splitmix64): the same numbers on every computer
// and every build, and nothing from the standard library's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool chance(double p) { return uniform() < p; }
    // About normal, mean 0 and deviation 1: four uniforms summed.
    double bell() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772; }

private:
    std::uint64_t state_;
};

// What sets the levels apart.
struct Traits {
    int delay;              // frames the arena is seen late
    bool anticipates;       // carries what it saw on to where it is now
    bool sees_bounces;      // knows bubbles bounce off the top and bottom
    bool banks;             // aims its own shots off the top and bottom
    bool weighs_momentum;   // knows which bubble wins a head-on meeting
    bool remembers_shots;   // counts its own shots still too new to be seen
    double aim_error;       // degrees, drawn for each shot
    double charge_error;    // share of the size it means to charge, drawn for each shot
    double margin;          // how much bigger than needed it charges to push through
    double defend_chance;   // of looking at the threats at all before a shot
    int rest_min, rest_max; // frames between a shot and the next attack
    int attack_min, attack_max;  // frames an attack is charged
    double wander;          // how far it strays from where it means to stand, pixels
};

constexpr Traits kEasy{30, false, false, false, false, false, 7.0, 0.35, 1.0, 0.35, 45, 100, 3, 30, 220};
constexpr Traits kNormal{18, true, true, false, false, true, 2.5, 0.15, 1.1, 0.85, 15, 40, 6, 40, 120};
constexpr Traits kHard{11, true, true, true, true, true, 0.8, 0.05, 1.25, 1.0, 4, 12, 10, 35, 60};

const Traits& traits_of(Level level) {
    switch (level) {
        case Level::Easy: return kEasy;
        case Level::Normal: return kNormal;
        case Level::Hard: break;
    }
    return kHard;
}

// A bubble as the computer sees it from its own side: x measured from its
// own edge (so its shots fly towards +x), speeds in pixels a frame.
struct Body {
    double x = 0, y = 0, vx = 0, vy = 0, r = 1;
    int order = 0;  // its place in the arena's list: ties are broken by it, so every order is one order
    double mass() const { return r * r; }
};

// The arctangent of t, in degrees, from arithmetic alone (within about a
// thousandth of a degree): the same bits on every computer.
double atan_degrees(double t) {
    const double sign = t < 0 ? -1.0 : 1.0;
    t = t < 0 ? -t : t;
    const bool inverted = t > 1;
    if (inverted) t = 1 / t;
    const double z = t * t;
    double a = t * (0.99997726 +
                    z * (-0.33262347 + z * (0.19354346 + z * (-0.11643287 + z * (0.05265332 + z * -0.01172120)))));
    if (inverted) a = 1.5707963267948966 - a;
    return sign * a * 57.29577951308232;
}

double cos_degrees(double a) { return maths::cosine(a * kDegree); }

// A centre moving freely along u, folded back into the band a bubble of
// radius r can take between the top and bottom edges.
double fold(double y, double r) {
    const double band = kHeight - 2 * r;
    if (band <= 0) return kHeight / 2;
    const double period = 2 * band;
    double m = y - r;
    m -= period * std::floor(m / period);
    if (m > band) m = period - m;
    return r + m;
}

// Growth steps of a charging bubble from radius r until its mass reaches
// `mass` (at most `cap`), and the radius it then has.
std::pair<int, double> steps_to(double r, double mass, int cap = 600) {
    int steps = 0;
    while (r * r < mass && steps < cap) {
        r += 10 / r;
        ++steps;
    }
    return {steps, r};
}

// The radius after n more growth steps.
double grown(double r, int n) {
    for (int i = 0; i < n; ++i) r += 10 / r;
    return r;
}

double clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

struct Intercept {
    bool ok = false;
    double angle = 0;  // degrees
    double frame = 0;  // frames from now to the meeting
    double reach = 0;  // how far the shot travels to it, pixels
};

struct Threat {
    Body body;
    double lead = 0;      // frames before `body` stands where it is (after an earlier meeting)
    double arrival = 0;   // frames until it scores
    double momentum = 0;  // its momentum's size, in the game's units (mass times pixels a second)
    double push = 0;      // its momentum along x, the same units, as a size
};

enum class Job { None, Defend, Attack };

}  // namespace

struct Opponent::Mind {
    Mind(Level level_, std::uint64_t seed, int side_)
        : level(level_), t(traits_of(level_)),
          rng(seed ^ (side_ == 0 ? 0x6A09E667F3BCC908ull : 0xBB67AE8584CAA73Bull)), side(side_ == 0 ? 0 : 1) {
        delay = std::clamp(t.delay + rng.between(-2, 2), 1, kMemory - 1);
        home_y = rng.between(200.0, 480.0);
        rest = rng.between(t.rest_min, t.rest_max) / 2;
        next_errors();
        incoming.reserve(64);
        outgoing.reserve(64);
        threats.reserve(64);
    }

    input::Actions decide(const View& view);
    // The next shot's errors, and whether it heeds the threats for it at all.
    void next_errors() {
        aim_offset = rng.bell() * t.aim_error;
        charge_scale = std::max(0.3, 1 + rng.bell() * t.charge_error);
        look_at_threats = rng.chance(t.defend_chance);
    }

    // Perception.
    void remember(const View& view);
    void perceive(const View& now);
    Body seen_as(const View::Bubble& b, double age) const;
    double y_at(const Body& b, double frames) const;
    void weigh_threats();
    double meeting(const Body& a, double a_wait, const Body& b) const;

    // Planning.
    double needed_mass(const Threat& th, double angle) const;
    Intercept aim_at(const Body& b, double lead, double spawn_y, double r_shot, double wait) const;
    bool plan_defence(const Threat& th, bool charging, double r_now, Intercept& plan, double& need) const;
    int pick_threat(bool charging, double r_now, Intercept& plan, double& need);
    void plan_attack(double r_now);
    double ready_y();

    Level level;
    const Traits& t;
    Random rng;
    int side;
    int delay = 1;

    // The views seen, the newest at `newest`.
    std::array<View, kMemory> seen{};
    long views = 0;
    int newest = 0;
    // Its last few shots: it knows what it fired before it sees the bubble
    // fly.
    struct Shot {
        long frame = -1000000;
        double y = 0, angle = 0, r = 1, speed = 0;
    };
    std::array<Shot, 8> shots{};
    int next_shot = 0;

    // The arena as it now believes it to be.
    std::vector<Body> incoming, outgoing;
    std::vector<Threat> threats;
    double other_y = 340;  // the other gun's centre, as seen
    double speed = 300;    // its own shots, pixels a second
    double turn = 80.0 / 60;  // its tilt, degrees a frame
    double angle = 0;      // its own tilt now

    // Its own doings.
    Job job = Job::None;
    int held = 0;               // frames the fire key has been down in this charge
    double spawn_y = 360;       // where the bubble being charged sits
    int rest = 0;               // frames before it may start an attack
    double aim_offset = 0;      // this shot's aiming error, degrees
    double charge_scale = 1;    // this shot's charging error
    bool look_at_threats = true;
    double attack_mass = 0;
    double attack_angle = 0;
    int attack_waited = 0;
    // The threat being defended against, as it should look next frame.
    bool tracking = false;
    Body tracked;
    double home_y = 340;
    int home_left = 0;
    int element_in = -1;        // frames until it presses the element key
};

namespace {
// Picks the ring slot `back` views before the newest.
int slot(int newest, int back) { return ((newest - back) % kMemory + kMemory) % kMemory; }
}  // namespace

void Opponent::Mind::remember(const View& view) {
    newest = (newest + 1) % kMemory;
    View& into = seen[static_cast<std::size_t>(newest)];
    // Assignment keeps the bubble list's room: no allocation once warm.
    into.in_play = view.in_play;
    into.own = view.own;
    into.other = view.other;
    into.bubbles.assign(view.bubbles.begin(), view.bubbles.end());
    ++views;
}

Body Opponent::Mind::seen_as(const View::Bubble& b, double age) const {
    Body out;
    out.x = side == 0 ? b.x : kWidth - b.x;
    out.vx = (side == 0 ? b.vx : -b.vx) * kFrame;
    out.y = b.y;
    out.vy = b.vy * kFrame;
    out.r = b.radius;
    if (age > 0) {
        out.y = y_at(out, age);
        out.x += out.vx * age;
    }
    return out;
}

double Opponent::Mind::y_at(const Body& b, double frames) const {
    const double y = b.y + b.vy * frames;
    if (!t.sees_bounces) return clamp(y, b.r, kHeight - b.r);
    // A bubble that reaches past an edge further than it moves in a frame
    // turns back and forth there and keeps its height.
    const double over = std::max(b.r - b.y, b.y + b.r - kHeight);
    if (over > std::fabs(b.vy)) return b.y;
    return fold(y, b.r);
}

void Opponent::Mind::perceive(const View& now) {
    // Until its reaction time has passed since the match began it has seen
    // nothing yet: the slot holds an empty arena.
    const int back = delay;
    const View& old = seen[static_cast<std::size_t>(slot(newest, back))];
    // The slow see the arena as it was; the others carry what they saw on
    // to now, as a person follows a bubble with the eye.
    const double age = t.anticipates ? back : 0;
    incoming.clear();
    outgoing.clear();
    int order = 0;
    for (const View::Bubble& b : old.bubbles) {
        Body body = seen_as(b, age);
        body.order = order++;
        (body.vx < 0 ? incoming : outgoing).push_back(body);
    }
    // Nobody follows every bubble of a crowded arena: those coming soonest,
    // and its own nearest them.
    if (incoming.size() > kFollowed) {
        const auto sooner = [](const Body& a, const Body& b) {
            const double ta = (a.x + a.r) * -b.vx, tb = (b.x + b.r) * -a.vx;
            return ta < tb || (ta == tb && a.order < b.order);
        };
        std::nth_element(incoming.begin(), incoming.begin() + kFollowed, incoming.end(), sooner);
        incoming.resize(kFollowed);
    }
    if (outgoing.size() > kFollowed) {
        const auto nearer = [](const Body& a, const Body& b) { return a.x < b.x || (a.x == b.x && a.order < b.order); };
        std::nth_element(outgoing.begin(), outgoing.begin() + kFollowed, outgoing.end(), nearer);
        outgoing.resize(kFollowed);
    }
    // Its own shots fired since that view: it knows where they went.
    if (t.remembers_shots) {
        for (const Shot& s : shots) {
            // A shot let go in frame f first shows in the view of frame
            // f + 1, and has moved once fewer times than frames have passed.
            const long since = views - 1 - s.frame;
            if (since < 1 || since > back) continue;
            Body b;
            const double moved = static_cast<double>(since - 1);
            b.r = s.r;
            b.vx = s.speed * kFrame * cos_degrees(s.angle);
            b.vy = s.speed * kFrame * maths::sine(s.angle * kDegree);
            b.x = kSpawnX;
            b.y = s.y;
            b.y = y_at(b, moved);
            b.x += b.vx * moved;
            b.order = order++;
            outgoing.push_back(b);
        }
    }
    if (views > back) other_y = old.other.y;
    speed = now.own.speed > 0 ? now.own.speed : 300;
    turn = (now.own.turn_speed > 0 ? now.own.turn_speed : 80) * kFrame;
    angle = now.own.angle;
}

// The frame (from now) at which `a`, which starts moving after `a_wait`
// frames, first touches `b`, coming the other way; -1 if it never does.
double Opponent::Mind::meeting(const Body& a, double a_wait, const Body& b) const {
    const double closing = a.vx - b.vx;
    if (closing <= 0) return -1;
    const double reach = a.r + b.r;
    // After j frames: a has moved j - a_wait times, b j times.
    const double gap0 = (b.x - a.x) + a.vx * a_wait;
    const double first = std::max(std::ceil((gap0 - reach) / closing), a_wait + 1);
    const double last = std::min(std::floor((gap0 + reach) / closing), kHorizon);
    if (first > last) return -1;
    // Heights change by at most their vertical speeds a frame (a bounce only
    // turns them): two bubbles too far apart in height as they pass each
    // other cannot touch.
    const double middle = (first + last) / 2;
    const double drift = (std::fabs(a.vy) + std::fabs(b.vy)) * (last - first) / 2;
    if (std::fabs(y_at(b, middle) - y_at(a, middle - a_wait)) > reach + drift) return -1;
    // Slow meetings last long: a dozen looks across them are enough.
    const double step = std::max(1.0, std::floor((last - first) / 12));
    for (double j = first; j <= last; j += step) {
        const double dx = (b.x + b.vx * j) - (a.x + a.vx * (j - a_wait));
        const double dy = y_at(b, j) - y_at(a, j - a_wait);
        if (dx * dx + dy * dy <= reach * reach) return j;
    }
    return -1;
}

// Which incoming bubbles will score if nothing is done: each is set against
// its own bubbles already flying at it, by the rules of a head-on meeting
// (as far as the level knows them).
void Opponent::Mind::weigh_threats() {
    threats.clear();
    for (const Body& b : incoming) {
        Threat th;
        th.body = b;
        const double per_second = 1 / kFrame;
        double px = b.mass() * b.vx * per_second, py = b.mass() * b.vy * per_second;
        bool stopped = false;
        if (t.remembers_shots) {
            // The first of its own bubbles to meet it.
            double first = -1;
            const Body* by = nullptr;
            for (const Body& o : outgoing) {
                const double j = meeting(o, 0, b);
                if (j >= 0 && (first < 0 || j < first || (j == first && o.order < by->order))) first = j, by = &o;
            }
            if (by) {
                if (!t.weighs_momentum) {
                    stopped = true;  // it trusts any hit
                } else {
                    const double ox = by->mass() * by->vx * per_second, oy = by->mass() * by->vy * per_second;
                    const double mine = std::sqrt(ox * ox + oy * oy), theirs = std::sqrt(px * px + py * py);
                    if (mine > theirs - kPopBand) {
                        stopped = true;
                    } else {
                        // It pushes through, slowed by the pair's sum.
                        px += ox;
                        py += oy;
                        th.lead = first;
                        th.body.x = b.x + b.vx * first;
                        th.body.y = y_at(b, first);
                        th.body.vx = px / b.mass() * kFrame;
                        th.body.vy = py / b.mass() * kFrame;
                        if (th.body.vx >= 0) stopped = true;  // turned back
                    }
                }
            }
        }
        if (stopped) continue;
        th.momentum = std::sqrt(px * px + py * py);
        th.push = std::fabs(px);
        th.arrival = th.lead + (th.body.x + th.body.r) / -th.body.vx;
        threats.push_back(th);
    }
    std::sort(threats.begin(), threats.end(), [](const Threat& a, const Threat& b) {
        return a.arrival < b.arrival || (a.arrival == b.arrival && a.body.order < b.body.order);
    });
}

double Opponent::Mind::needed_mass(const Threat& th, double at_angle) const {
    if (level == Level::Easy) return th.body.mass() * 1.1 * charge_scale;  // sizes by eye alone
    double need = (th.momentum + kPopBand) / speed;
    if (t.weighs_momentum) {
        // Also win along x, so the survivor flies on towards the other side.
        const double c = cos_degrees(clamp(at_angle, -kMaxTilt, kMaxTilt));
        need = std::max(need, th.push * 1.15 / (speed * c));
    }
    return need * t.margin * charge_scale;
}

// The angle that sends a bubble of radius r_shot, let go `wait` frames from
// now at the spawn point, onto `b` (which stands where it is `lead` frames
// from now); the earliest meeting, straight or (for the levels that bank)
// off the top or bottom edge.
Intercept Opponent::Mind::aim_at(const Body& b, double lead, double from_y, double r_shot, double wait) const {
    Intercept best;
    const double band = kHeight - 2 * r_shot;
    if (band <= 0 || b.vx >= 0) return best;
    const double us = clamp(from_y, r_shot, kHeight - r_shot) - r_shot;
    const double v = speed * kFrame;
    // Frames until it passes the spawn line: no meeting after that.
    const double passes = std::min(lead + (b.x - kSpawnX) / -b.vx, kHorizon);
    const int images = t.banks ? 3 : 1;
    // A way off an edge is never shorter than the straight way to the same
    // place: the edges are tried only when the straight way fails.
    for (int k = 0; k < images && !best.ok; ++k) {
        // How far the shot still falls short of the bubble's centre at frame j.
        auto short_by = [&](double j, double& dx, double& du) {
            const double since = std::max(j - lead, 0.0);
            const double x = b.x + b.vx * since;
            const double u = clamp(y_at(b, since), r_shot, kHeight - r_shot) - r_shot;
            const double image = k == 0 ? u : k == 1 ? -u : 2 * band - u;
            dx = x - kSpawnX;
            du = image - us;
            return std::sqrt(dx * dx + du * du) - (j - 1 - wait) * v;
        };
        double dx = 0, du = 0;
        double lo = std::max(wait + 1, lead), hi = -1;
        if (short_by(lo, dx, du) <= 0) {
            hi = lo;
        } else {
            // Some forty looks at the most, then halving the gap.
            const double step = std::max(6.0, std::ceil((passes - lo) / 40));
            for (double j = lo + step; j <= passes + step; j += step) {
                if (short_by(std::min(j, passes), dx, du) <= 0) {
                    hi = std::min(j, passes);
                    break;
                }
                lo = std::min(j, passes);
            }
            if (hi < 0) continue;
            for (int i = 0; i < 7; ++i) {
                const double mid = (lo + hi) / 2;
                (short_by(mid, dx, du) <= 0 ? hi : lo) = mid;
            }
        }
        short_by(hi, dx, du);
        if (dx <= 0 || std::fabs(du) > dx) continue;  // behind it, or steeper than the gun tilts
        best.ok = true;
        best.angle = atan_degrees(du / dx);
        best.frame = hi;
        best.reach = std::sqrt(dx * dx + du * du);
    }
    return best;
}

// Whether it can stop `th`: the size to charge to, and the shot that meets
// it once that size is reached (from the bubble now charging, or from a new
// one at the gun as it stands).
bool Opponent::Mind::plan_defence(const Threat& th, bool charging, double r_now, Intercept& plan,
                                  double& need) const {
    need = needed_mass(th, angle);
    const auto [steps, r_then] = steps_to(charging ? r_now : 1.0, need);
    // A new bubble is made in the first frame the key is down and grows in
    // each frame after; it flies in the frame the key comes up.
    const double wait = charging ? steps : steps + 1;
    const double from_y = charging ? spawn_y : seen[static_cast<std::size_t>(newest)].own.y + kSpawnBelow;
    // Later and bigger if the gun cannot turn in time.
    for (const int extra : {0, 12, 30}) {
        plan = aim_at(th.body, th.lead, from_y, grown(r_then, extra), wait + extra);
        if (!plan.ok) return false;  // out of reach: later is no better
        if (std::fabs(plan.angle + aim_offset - angle) <= turn * (wait + extra) + 1.5) return true;
    }
    return false;
}

// The threat to defend against, if any it can stop: the one it is already
// on while it can still be stopped, else the soonest that can be.
int Opponent::Mind::pick_threat(bool charging, double r_now, Intercept& plan, double& need) {
    if (threats.empty()) {
        tracking = false;
        return -1;
    }
    int found = -1;
    if (tracking) {
        double best = 40 * 40;
        for (std::size_t i = 0; i < threats.size(); ++i) {
            const Body& b = threats[i].body;
            const double dx = b.x - tracked.x, dy = b.y - tracked.y;
            if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, found = static_cast<int>(i);
        }
        if (found >= 0 && !plan_defence(threats[static_cast<std::size_t>(found)], charging, r_now, plan, need))
            found = -1;
    }
    // At most a few looked at in a frame, the soonest first.
    for (std::size_t i = 0; found < 0 && i < threats.size() && i < 3; ++i)
        if (plan_defence(threats[i], charging, r_now, plan, need)) found = static_cast<int>(i);
    tracking = found >= 0;
    if (tracking) {
        tracked = threats[static_cast<std::size_t>(found)].body;
        tracked.x += tracked.vx;
        tracked.y = y_at(tracked, 1);
    }
    return found;
}

// An attack: how big, and where to, scoring the ways across as the level
// sees them.
void Opponent::Mind::plan_attack(double r_now) {
    // A bubble held for n frames has grown n - 1 times.
    const int frames = rng.between(t.attack_min, t.attack_max);
    const double r_planned = grown(1.0, frames - 1);
    attack_mass = std::max(r_now * r_now, r_planned * r_planned);
    // Never so big that it sticks to an edge from where it starts.
    const double room = std::min(spawn_y, kHeight - spawn_y) - 2;
    if (room > 1) attack_mass = std::min(attack_mass, std::max(room * room, r_now * r_now));
    const double r_shot = std::sqrt(attack_mass);
    const double band = kHeight - 2 * r_shot;
    const double us = clamp(spawn_y, r_shot, kHeight - r_shot) - r_shot;
    const double across = (kWidth - kSpawnX) - kSpawnX;
    const double other_spawn = other_y + kSpawnBelow;
    double best_score = -1e9;
    attack_angle = 0;
    for (double target = 30; target <= kHeight - 30; target += 45) {
        const double u = clamp(target, r_shot, kHeight - r_shot) - r_shot;
        const int images = t.banks ? 3 : 1;
        for (int k = 0; k < images; ++k) {
            const double image = k == 0 ? u : k == 1 ? -u : 2 * band - u;
            const double du = image - us;
            if (std::fabs(du) > across || band <= 0) continue;
            const double a = atan_degrees(du / across);
            double score = 0;
            if (level == Level::Easy) {
                score = rng.uniform();
            } else {
                // Far from where the other gun stands, it has further to turn.
                score += std::fabs(target - other_spawn) / 360;
                // Turning takes time the charge may not cover.
                score -= std::max(0.0, std::fabs(a - angle) / turn - frames) * 0.02;
                score += rng.uniform() * (level == Level::Hard ? 0.6 : 1.0);
                if (t.weighs_momentum) {
                    // What it would meet on the way: a weaker bubble is one
                    // more stopped, a stronger one the shot's end.
                    Body shot;
                    shot.x = kSpawnX;
                    shot.y = spawn_y;
                    shot.r = r_shot;
                    shot.vx = speed * kFrame * cos_degrees(a);
                    shot.vy = speed * kFrame * maths::sine(a * kDegree);
                    const double mine = attack_mass * speed;
                    const double wait = std::max(0.0, frames - static_cast<double>(held));
                    for (const Threat& th : threats) {
                        if (meeting(shot, wait, th.body) < 0) continue;
                        score += mine > th.momentum * 1.1 ? 0.5 : -2.0;
                    }
                }
            }
            if (score > best_score) best_score = score, attack_angle = a;
        }
    }
    attack_waited = 0;
}

double Opponent::Mind::ready_y() {
    // Where the soonest threat will cross a little way out, to meet it there.
    if (!threats.empty() && level != Level::Easy) {
        const Threat& th = threats.front();
        const double frames = std::max(0.0, (th.body.x - 300) / -th.body.vx);
        return clamp(y_at(th.body, frames) - kSpawnBelow, 40, kLowestGun - 40);
    }
    if (--home_left <= 0) {
        home_left = rng.between(90, 240);
        const double centre = level == Level::Hard ? (other_y + 340) / 2 : 340;
        home_y = clamp(centre + rng.bell() * t.wander, 40, kLowestGun - 40);
    }
    return home_y;
}

input::Actions Opponent::Mind::decide(const View& view) {
    using input::Action;
    remember(view);
    input::Actions act;
    if (!view.in_play) return act;
    perceive(view);
    weigh_threats();

    const bool charging = view.own.charging > 0;
    const double r_now = charging ? view.own.charging : 0;
    if (!charging) {
        held = 0;
        if (job != Job::None) job = Job::None;
    } else {
        ++held;
        // A bubble already charging when it took over (a match begun mid-charge).
        if (held == 1 && job == Job::None) spawn_y = view.own.y + kSpawnBelow;
    }
    if (rest > 0) --rest;

    bool fire = false;
    double want_angle = angle;
    double want_y = ready_y();
    bool hold_still = false;

    Intercept plan;
    double need = 0;
    const int target = look_at_threats ? pick_threat(charging, r_now, plan, need) : -1;

    if (charging) {
        fire = true;
        if (target >= 0) {
            job = Job::Defend;
            const Threat& th = threats[static_cast<std::size_t>(target)];
            want_angle = plan.angle + aim_offset;
            if (r_now * r_now >= need) {
                // Big enough: let go once the gun points where a shot now meets it.
                const Intercept now = aim_at(th.body, th.lead, spawn_y, r_now, 0);
                if (now.ok) {
                    want_angle = now.angle + aim_offset;
                    const double reach = std::max(now.reach, 1.0);
                    const double tolerance = std::max(turn / 2, atan_degrees(0.5 * (r_now + th.body.r) / reach));
                    double after = angle;
                    if (want_angle > angle + turn / 2) after = std::min(kMaxTilt, angle + turn);
                    if (want_angle < angle - turn / 2) after = std::max(-kMaxTilt, angle - turn);
                    if (std::fabs(want_angle - after) <= tolerance && held >= kShortestPress) fire = false;
                }
            }
        } else {
            if (job != Job::Attack) {
                job = Job::Attack;
                plan_attack(r_now);
            }
            want_angle = attack_angle + aim_offset;
            ++attack_waited;
            const bool aimed = std::fabs(want_angle - angle) <= turn / 2 + 0.01 ||
                               (std::fabs(want_angle) >= kMaxTilt && std::fabs(angle) >= kMaxTilt - 0.01);
            if (r_now * r_now >= attack_mass && held >= kShortestPress && (aimed || attack_waited > 90)) fire = false;
        }
        if (!fire) {
            // Let go: the shot is remembered, then a rest before the next.
            Shot& s = shots[static_cast<std::size_t>(next_shot)];
            next_shot = (next_shot + 1) % static_cast<int>(shots.size());
            s.frame = views - 1;
            s.y = spawn_y;
            double after = angle;
            if (want_angle > angle + turn / 2) after = std::min(kMaxTilt, angle + turn);
            if (want_angle < angle - turn / 2) after = std::max(-kMaxTilt, angle - turn);
            s.angle = after;
            s.r = r_now;
            s.speed = speed;
            rest = rng.between(t.rest_min, t.rest_max);
            tracking = false;
            next_errors();
            if (rng.chance(0.15)) element_in = rng.between(4, 20);
        }
    } else {
        if (target >= 0 && rest <= std::max(0, t.rest_min - 6)) {
            fire = true;
            want_angle = plan.angle + aim_offset;
        } else if (target < 0 && rest <= 0) {
            fire = true;
        }
        if (fire) {
            // A new shot, charged where the gun now stands.
            hold_still = true;
            spawn_y = view.own.y + kSpawnBelow;
            job = Job::None;
        } else if (target >= 0) {
            want_angle = plan.angle + aim_offset;
        }
    }

    if (!hold_still) {
        const double step = speed * kFrame;
        if (want_y < view.own.y - step / 2) act.set(Action::Up, true);
        if (want_y > view.own.y + step / 2) act.set(Action::Down, true);
    }
    if (want_angle > angle + turn / 2 && angle < kMaxTilt) act.set(Action::TiltDown, true);
    if (want_angle < angle - turn / 2 && angle > -kMaxTilt) act.set(Action::TiltUp, true);
    act.set(Action::Fire, fire);
    // Now and then a change of element, as a person picks a colour.
    if (element_in >= 0 && element_in-- == 0) act.set(Action::Element, true);
    return act;
}

Opponent::Opponent(Level level, std::uint64_t seed, int side) : mind_(new Mind(level, seed, side)) {}
Opponent::~Opponent() { delete mind_; }
Opponent::Opponent(Opponent&& other) noexcept : mind_(std::exchange(other.mind_, nullptr)) {}
Opponent& Opponent::operator=(Opponent&& other) noexcept {
    if (this != &other) {
        delete mind_;
        mind_ = std::exchange(other.mind_, nullptr);
    }
    return *this;
}

// A moved-from opponent presses nothing.
input::Actions Opponent::decide(const View& view) { return mind_ ? mind_->decide(view) : input::Actions{}; }
Level Opponent::level() const { return mind_ ? mind_->level : Level::Normal; }
int Opponent::side() const { return mind_ ? mind_->side : 0; }

}  // namespace computer
