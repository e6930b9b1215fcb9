#include "physics_shit/collisions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

bool is_colliding(const Bubble& b1, const Bubble& b2) {
    const double dx = b1.pos.x - b2.pos.x;
    const double dy = b1.pos.y - b2.pos.y;
    const double reach = b1.radius + b2.radius;
    // The distance is never less than |dx|, so bubbles this far apart across
    // cannot touch; skipping the square root here changes no answer.
    if (std::fabs(dx) > reach) return false;
    return std::sqrt(dx * dx + dy * dy) <= reach;
}

Bounds is_out_of_bounds(const Bubble& bubble, int width, int height) {
    const double x = bubble.pos.x, y = bubble.pos.y, r = bubble.radius;
    const double w = width, h = height;
    if (x > w + r) return Bounds::RIGHT;
    if (x < -r) return Bounds::LEFT;
    if (y + r > h) return Bounds::DOWN;
    if (y - r < 0) return Bounds::UP;
    return Bounds::NONE;
}

Bounds is_out_of_bounds(const Bubble& bubble, const platform::Image& screen) {
    return is_out_of_bounds(bubble, screen.width(), screen.height());
}

namespace {

// Two bubbles that touch: the first is the earlier in the list. Returns which
// of them leave the list.
struct Removed {
    bool first = false;
    bool second = false;
};

Removed collide(Bubble& first, Bubble& second, Events& events) {
    const double m1 = first.mass(), m2 = second.mass();
    const platform::Vector p1 = first.momentum(), p2 = second.momentum();
    const double combined = m1 + m2;
    const platform::Vector centre{(m1 * first.pos.x + m2 * second.pos.x) / combined,
                                  (m1 * first.pos.y + m2 * second.pos.y) / combined};
    const SoundId pop = Bubble::pop_sound(first.element(), second.element());

    // Travelling the same way: the two merge into the first, which takes the
    // pair's mass and its mass-weighted velocity. Merging makes no sound.
    if (first.direction() == second.direction()) {
        first.pos = centre;
        first.set_vel(second.vel, m2, combined);
        first.set_mass(combined);
        return {false, true};
    }
    const double strength1 = p1.length(), strength2 = p2.length();
    // Head-on with nearly equal momentum: both pop, each with the pair's sound.
    if (std::fabs(strength1 - strength2) < 5.0) {
        events.play(pop);
        events.play(pop);
        return {true, true};
    }
    // Otherwise the stronger pushes through with the pair's whole momentum,
    // keeping its own size, and the weaker pops.
    events.play(pop);
    if (strength1 > strength2) {
        first.pos = centre;
        first.set_momentum(p1 + p2);
        return {false, true};
    }
    second.pos = centre;
    second.set_momentum(p2 + p1);
    return {true, false};
}

// Takes out the marked bubbles, keeping the others in their order.
void remove_marked(BubbleList& bubbles, const std::vector<unsigned char>& removed) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bubbles.size(); ++i)
        if (!removed[i]) {
            if (kept != i) bubbles[kept] = std::move(bubbles[i]);
            ++kept;
        }
    bubbles.resize(kept);
}

// Settles the pair (i, j) if the two touch; true when it did.
bool settle(BubbleList& bubbles, std::vector<unsigned char>& removed, std::size_t i, std::size_t j, Events& events) {
    Bubble& first = *bubbles[i];
    Bubble& second = *bubbles[j];
    if (!is_colliding(first, second)) return false;
    const Removed gone = collide(first, second, events);
    removed[i] = gone.first;
    removed[j] = gone.second;
    return true;
}

// Every pair, in list order: (0, 1), (0, 2), ..., (1, 2), ... Each pair sees
// what the pairs before it left, and a removed bubble takes no further part.
void all_pairs(BubbleList& bubbles, std::vector<unsigned char>& removed, Events& events) {
    const std::size_t n = bubbles.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (removed[i]) break;
            if (removed[j]) continue;
            settle(bubbles, removed, i, j, events);
        }
    }
}

// The same pass, finding each bubble's partners through a grid of square
// cells instead of trying every later bubble. A bubble is filed under every
// cell its bounding box (grown by a safety margin against rounding) covers;
// bubbles too large for a few cells, or at places no cell can name, are
// tried with everyone. Bubble i is then tried, in list order, against the
// later bubbles filed under the cells around its box; once a pair has moved
// or grown i past those cells, its later partners are looked up again over
// a wider block. A later bubble that a pair moved (a push-through's
// survivor) is filed again under its new place. Only pairs whose boxes do
// not meet are skipped, and those never touch, so the pass settles exactly
// the pairs the plain pass does, in its order.
class Grid {
public:
    // A block of cells; `all` stands for every cell and every bubble.
    struct Block {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool all = false;
        bool holds(const Block& b) const {
            return all || (!b.all && x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1);
        }
    };

    void build(const BubbleList& bubbles, int width, int height) {
        const std::size_t n = bubbles.size();
        cell_ = cell_size(bubbles);
        per_cell_ = 1 / cell_;
        // The arena and a border; places beyond fall into the outermost cells.
        origin_x_ = -2 * cell_;
        origin_y_ = -2 * cell_;
        cols_ = std::clamp(static_cast<int>(std::ceil((std::max(width, 0) + 4 * cell_) / cell_)), 1, kMaxCells);
        rows_ = std::clamp(static_cast<int>(std::ceil((std::max(height, 0) + 4 * cell_) / cell_)), 1, kMaxCells);
        blocks_.assign(n, {});
        everyone_.clear();
        moved_.assign(n, 0);
        version_.assign(n, 0);
        for (std::size_t cell : touched_) refiled_[cell].clear();
        touched_.clear();
        refiled_.resize(static_cast<std::size_t>(cols_ * rows_));
        counts_.assign(static_cast<std::size_t>(cols_ * rows_) + 1, 0);
        for (std::size_t k = 0; k < n; ++k) {
            Block& c = blocks_[k];
            c = block_of(*bubbles[k]);
            if (c.all || (c.x1 - c.x0) > kMaxSpan || (c.y1 - c.y0) > kMaxSpan) {
                c.all = true;
                everyone_.push_back(static_cast<unsigned>(k));
                continue;
            }
            for (int cy = c.y0; cy <= c.y1; ++cy)
                for (int cx = c.x0; cx <= c.x1; ++cx) ++counts_[static_cast<std::size_t>(cy * cols_ + cx) + 1];
        }
        for (std::size_t c = 1; c < counts_.size(); ++c) counts_[c] += counts_[c - 1];
        entries_.resize(counts_.back());
        fill_ = counts_;
        for (std::size_t k = 0; k < n; ++k) {
            const Block& c = blocks_[k];
            if (c.all) continue;
            for (int cy = c.y0; cy <= c.y1; ++cy)
                for (int cx = c.x0; cx <= c.x1; ++cx)
                    entries_[fill_[static_cast<std::size_t>(cy * cols_ + cx)]++] = static_cast<unsigned>(k);
        }
    }

    // How many partners the first look-ups would offer in all, counting a
    // bubble filed under several cells once for each: about the work the
    // grid does before any pair moves.
    std::size_t offers() const {
        const std::size_t n = blocks_.size();
        std::size_t total = everyone_.size() * n;
        for (const Block& c : blocks_) {
            if (c.all) continue;
            for (int cy = c.y0; cy <= c.y1; ++cy) {
                const std::size_t first = static_cast<std::size_t>(cy * cols_);
                total += counts_[first + static_cast<std::size_t>(c.x1) + 1] - counts_[first + static_cast<std::size_t>(c.x0)];
            }
        }
        return total;
    }

    // A pair moved bubble k: its old filing is stale, and it is filed again
    // under the cells of its new box (or tried with everyone).
    void moved(std::size_t k, const Bubble& b) {
        moved_[k] = 1;
        const std::uint32_t version = ++version_[k];
        const Block c = block_of(b);
        if (c.all || (c.x1 - c.x0) > kMaxSpan || (c.y1 - c.y0) > kMaxSpan) {
            everyone_.push_back(static_cast<unsigned>(k));
            return;
        }
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) {
                std::vector<Refiled>& cell = refiled_[static_cast<std::size_t>(cy * cols_ + cx)];
                if (cell.empty()) touched_.push_back(static_cast<std::size_t>(cy * cols_ + cx));
                cell.push_back({static_cast<unsigned>(k), version});
            }
    }

    // The cells under the bubble's box, grown by a pixel and a billionth of
    // its place's size; every cell for places that are not finite numbers.
    Block block_of(const Bubble& b) const {
        const double x = b.pos.x, y = b.pos.y, r = b.radius;
        Block c;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) {
            c.all = true;
            return c;
        }
        const double margin = 1 + 1e-9 * (std::fabs(x) + std::fabs(y) + r);
        c.x0 = column(x - r - margin);
        c.x1 = column(x + r + margin);
        c.y0 = row(y - r - margin);
        c.y1 = row(y + r + margin);
        return c;
    }

    // The block grown by a cell each way (a bubble that grows a little while
    // it merges stays inside it).
    Block around(Block c) const {
        if (c.all) return c;
        c.x0 = std::max(c.x0 - 1, 0);
        c.y0 = std::max(c.y0 - 1, 0);
        c.x1 = std::min(c.x1 + 1, cols_ - 1);
        c.y1 = std::min(c.y1 + 1, rows_ - 1);
        return c;
    }

    // The bubbles after `after`, not yet removed, that may touch a box
    // inside the block, in list order.
    void partners(std::size_t n, const std::vector<unsigned char>& removed, const Block& c, std::size_t after,
                  std::vector<unsigned>& out) const {
        out.clear();
        if (c.all) {
            for (std::size_t k = after + 1; k < n; ++k)
                if (!removed[k]) out.push_back(static_cast<unsigned>(k));
            return;
        }
        auto take = [&](unsigned k) {
            if (k > after && !removed[k]) out.push_back(k);
        };
        for (unsigned k : everyone_) take(k);
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) {
                const std::size_t cell = static_cast<std::size_t>(cy * cols_ + cx);
                for (std::size_t e = counts_[cell]; e < counts_[cell + 1]; ++e)
                    if (!moved_[entries_[e]]) take(entries_[e]);
                for (const Refiled& r : refiled_[cell])
                    if (r.version == version_[r.index]) take(r.index);
            }
        if (out.size() > 1) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

private:
    static constexpr int kMaxSpan = 7;
    static constexpr int kMaxCells = 512;

    // Cells about twice the usual bubble's radius across, so a bubble covers
    // about four of them.
    static double cell_size(const BubbleList& bubbles) {
        double sum = 0;
        std::size_t count = 0;
        for (const auto& b : bubbles)
            if (b->radius <= 256) sum += b->radius, ++count;
        const double mean = count ? sum / static_cast<double>(count) : 16;
        return std::clamp(std::ceil(2 * mean), 16.0, 128.0);
    }

    int column(double x) const { return index((x - origin_x_) * per_cell_, cols_); }
    int row(double y) const { return index((y - origin_y_) * per_cell_, rows_); }
    // A place measured in cells, held to the grid: far places go to the
    // outermost cells, which keeps boxes that meet in cells that meet.
    static int index(double v, int n) {
        if (!(v > 0)) return 0;
        if (v >= n - 1) return n - 1;
        return static_cast<int>(v);
    }

    double cell_ = 16;
    double per_cell_ = 1.0 / 16;
    double origin_x_ = 0;
    double origin_y_ = 0;
    int cols_ = 1;
    int rows_ = 1;
    // A moved bubble filed again, under the version of its place it was
    // filed for: an older filing of a bubble that moved again is stale.
    struct Refiled {
        unsigned index;
        std::uint32_t version;
    };
    std::vector<Block> blocks_;
    std::vector<std::vector<Refiled>> refiled_;
    std::vector<std::size_t> touched_;
    std::vector<std::uint32_t> version_;
    std::vector<unsigned> everyone_;
    std::vector<unsigned char> moved_;
    std::vector<std::size_t> counts_;
    std::vector<std::size_t> fill_;
    std::vector<unsigned> entries_;
};

// Returns false, having settled nothing, when `only_if_it_pays` and the
// bubbles crowd so closely that the grid would offer each of them about as
// many partners as trying every pair does (a packed heap merging into a few
// big bubbles looks its partners up again at every merge).
bool grid_pairs(BubbleList& bubbles, int width, int height, std::vector<unsigned char>& removed, Events& events,
                bool only_if_it_pays) {
    thread_local Grid grid;
    thread_local std::vector<unsigned> partners;
    grid.build(bubbles, width, height);
    const std::size_t n = bubbles.size();
    if (only_if_it_pays && grid.offers() * 8 > n * n) return false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (removed[i]) continue;
        Grid::Block looked = grid.block_of(*bubbles[i]);
        grid.partners(n, removed, looked, i, partners);
        for (std::size_t p = 0; p < partners.size(); ++p) {
            const std::size_t j = partners[p];
            if (removed[j]) continue;
            if (!settle(bubbles, removed, i, j, events)) continue;
            // A push-through's survivor moved: its filing is stale.
            if (!removed[j]) grid.moved(j, *bubbles[j]);
            if (removed[i]) break;
            // i moved or grew: past the cells looked at, its later partners
            // are looked up again over a wider block.
            const Grid::Block now = grid.block_of(*bubbles[i]);
            if (looked.holds(now)) continue;
            looked = grid.around(now);
            grid.partners(n, removed, looked, j, partners);
            p = static_cast<std::size_t>(-1);
        }
    }
    return true;
}

}  // namespace

std::pair<int, int> render_collisions(BubbleList& bubbles, int width, int height, Events& events,
                                      PairSearch search) {
    // Removed bubbles are only marked during the pass, so the pairs are walked
    // over the list as it stood when the pass began; the marks are kept in one
    // buffer reused from frame to frame.
    thread_local std::vector<unsigned char> removed;
    removed.assign(bubbles.size(), 0);
    constexpr std::size_t kGridFrom = 32;
    bool settled = false;
    if (search == PairSearch::Grid)
        settled = grid_pairs(bubbles, width, height, removed, events, false);
    else if (search == PairSearch::Auto && bubbles.size() >= kGridFrom)
        settled = grid_pairs(bubbles, width, height, removed, events, true);
    if (!settled) all_pairs(bubbles, removed, events);
    if (std::find(removed.begin(), removed.end(), 1) != removed.end()) remove_marked(bubbles, removed);

    int score_1 = 0, score_2 = 0;
    removed.assign(bubbles.size(), 0);
    bool any_removed = false;
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        Bubble& b = *bubbles[i];
        switch (is_out_of_bounds(b, width, height)) {
            case Bounds::RIGHT:
                ++score_1;
                removed[i] = 1;
                any_removed = true;
                break;
            case Bounds::LEFT:
                ++score_2;
                removed[i] = 1;
                any_removed = true;
                break;
            case Bounds::DOWN:
            case Bounds::UP:
                b.vel.y = -b.vel.y;
                break;
            case Bounds::NONE:
                break;
        }
    }
    if (any_removed) remove_marked(bubbles, removed);
    return {score_1, score_2};
}
