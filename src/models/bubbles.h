#pragma once
// Bubbles: the round, animated projectiles of water, grass and fire that the
// players charge and fire across the arena.

#include <memory>
#include <vector>

#include "consts.h"
#include "platform/image.h"
#include "platform/vector.h"

class Bubble {
public:
    Bubble(double init_x, double init_y, double vel_x, double vel_y);
    virtual ~Bubble() = default;
    Bubble(const Bubble&) = delete;
    Bubble& operator=(const Bubble&) = delete;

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
    virtual void increase_radius() = 0;
    // Plays the pop sound of this bubble's element against `other`'s.
    virtual void pop(const Bubble& other) const = 0;

    // The bubble's element, which picks the pop sound.
    enum class Element { Water = 0, Grass = 1, Fire = 2 };
    virtual Element element() const = 0;

    platform::Vector pos;
    platform::Vector vel;
    double radius = 1.0;
    const std::vector<platform::Image>* sprites = nullptr;
    int currentSprite = 0;
    double sprite_dt = 0.0;

protected:
    void grow();
    void play_pop(const Bubble& other) const;
};

class WaterBubble final : public Bubble {
public:
    WaterBubble(double init_x, double init_y, double vel_x, double vel_y);
    void increase_radius() override;
    void pop(const Bubble& other) const override;
    Element element() const override { return Element::Water; }
};

class GrassBubble final : public Bubble {
public:
    GrassBubble(double init_x, double init_y, double vel_x, double vel_y);
    void increase_radius() override;
    void pop(const Bubble& other) const override;
    Element element() const override { return Element::Grass; }
};

class FireBubble final : public Bubble {
public:
    FireBubble(double init_x, double init_y, double vel_x, double vel_y);
    void increase_radius() override;
    void pop(const Bubble& other) const override;
    Element element() const override { return Element::Fire; }
};

// The one ordered list of bubbles in flight; it owns them.
using BubbleList = std::vector<std::unique_ptr<Bubble>>;

// Makes a bubble of one kind; the player's element key cycles through these.
using BubbleKind = std::unique_ptr<Bubble> (*)(double init_x, double init_y, double vel_x, double vel_y);

template <class Kind>
std::unique_ptr<Bubble> make_bubble(double init_x, double init_y, double vel_x, double vel_y) {
    return std::make_unique<Kind>(init_x, init_y, vel_x, vel_y);
}
