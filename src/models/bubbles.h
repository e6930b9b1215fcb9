#pragma once
// Bubbles: the round, animated projectiles of water, grass and fire that the
// players charge and fire across the arena. A bubble is a plain value: its
// place, speed, size, element and animation, nothing else, so the whole
// state of play can be copied, saved and restored.

#include <memory>
#include <ostream>
#include <vector>

#include "assets.h"
#include "consts.h"
#include "platform/image.h"
#include "platform/vector.h"

// The bubble's element, which picks its pictures and its pop sound.
enum class BubbleElement : unsigned char { Water = 0, Grass = 1, Fire = 2 };

// Frames in every bubble's animation loop (the sheets hold eight).
constexpr int kBubbleFrames = 8;

// The animation frames of an element, looked up in the asset store when
// asked for: the bubble holds only which element it is.
class SpriteFrames {
public:
    explicit SpriteFrames(BubbleElement element) : element_(element) {}
    const std::vector<platform::Image>& operator*() const;
    const std::vector<platform::Image>* operator->() const { return &**this; }
    operator const std::vector<platform::Image>*() const { return &**this; }

private:
    BubbleElement element_;
};
std::ostream& operator<<(std::ostream& os, const SpriteFrames& frames);

class Bubble {
public:
    using Element = BubbleElement;

    Bubble(Element element, double init_x, double init_y, double vel_x, double vel_y);
    // Water, grass and fire bubbles are held as Bubbles; they add nothing.
    virtual ~Bubble() = default;
    Bubble(const Bubble&) = default;
    Bubble& operator=(const Bubble&) = default;

    // Moves by vel * dt and advances the animation by at most one frame.
    void update(double dt);
    // Draws the current frame at twice the radius, centred on pos.
    void draw(platform::Image& screen) const;
    platform::Vector momentum() const;
    double mass() const;
    void set_mass(double mass);
    void set_momentum(const platform::Vector& momentum);
    // Mixes another bubble's velocity into this one's, weighted by this
    // bubble's present mass and m_2, over `combined`.
    void set_vel(const platform::Vector& vel_2, double m_2, double combined);
    Direction direction() const;

    // One growth step while charging.
    void increase_radius();
    // Plays the pop sound of this bubble's element against `other`'s, now.
    void pop(const Bubble& other) const;
    // The sound two bubbles of these elements make when one pops on the other.
    static SoundId pop_sound(Element a, Element b);

    Element element() const { return element_; }

    platform::Vector pos;
    platform::Vector vel;
    double radius = 1.0;
    SpriteFrames sprites;
    int currentSprite = 0;
    double sprite_dt = 0.0;

private:
    Element element_;
};

class WaterBubble final : public Bubble {
public:
    WaterBubble(double init_x, double init_y, double vel_x, double vel_y)
        : Bubble(Element::Water, init_x, init_y, vel_x, vel_y) {}
};

class GrassBubble final : public Bubble {
public:
    GrassBubble(double init_x, double init_y, double vel_x, double vel_y)
        : Bubble(Element::Grass, init_x, init_y, vel_x, vel_y) {}
};

class FireBubble final : public Bubble {
public:
    FireBubble(double init_x, double init_y, double vel_x, double vel_y)
        : Bubble(Element::Fire, init_x, init_y, vel_x, vel_y) {}
};

// The one ordered list of bubbles in flight; it owns them.
using BubbleList = std::vector<std::unique_ptr<Bubble>>;

// Makes a bubble of one kind; the player's element key cycles through these.
using BubbleKind = std::unique_ptr<Bubble> (*)(double init_x, double init_y, double vel_x, double vel_y);

template <class Kind>
std::unique_ptr<Bubble> make_bubble(double init_x, double init_y, double vel_x, double vel_y) {
    return std::make_unique<Kind>(init_x, init_y, vel_x, vel_y);
}
