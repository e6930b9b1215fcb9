#pragma once
// The guns: each supplies the picture drawn at a player's side, the speed of
// the player's movement and shots, the speed of its tilt, and the sounds of
// moving and firing.

#include "consts.h"
#include "platform/image.h"
#include "platform/sound.h"

class Weapon {
public:
    Weapon(const platform::Image& image, int v_speed, int r_speed);
    virtual ~Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    virtual int vertical_speed() const = 0;
    virtual int rotational_speed() const = 0;
    virtual void shoot() = 0;
    virtual void move() = 0;

    // Draws the picture turned clockwise on screen by `angle` degrees,
    // mirrored left to right for a gun facing LEFT, centred on (x, y).
    void draw(platform::Image& screen, double x, double y, Direction dir, double angle) const;

    // The picture faces right, with the muzzle on its right-hand side.
    const platform::Image& image;
    platform::Sound& shoot_sound;
    platform::Sound& move_sound;
    const int v_speed;
    const int r_speed;

protected:
    void play_shoot();
    void play_move();

private:
    // The picture as last drawn: turning it again for an unchanged tilt
    // would give the very same pixels.
    mutable platform::Image turned_;
    mutable double turned_angle_ = 0;
    mutable Direction turned_dir_ = Direction::RIGHT;
};

class BubbleGun final : public Weapon {
public:
    BubbleGun();
    int vertical_speed() const override { return v_speed; }
    int rotational_speed() const override { return r_speed; }
    void shoot() override { play_shoot(); }
    void move() override { play_move(); }
};

class DuckGun final : public Weapon {
public:
    DuckGun();
    int vertical_speed() const override { return v_speed; }
    int rotational_speed() const override { return r_speed; }
    void shoot() override { play_shoot(); }
    void move() override { play_move(); }
};

class FutureGun final : public Weapon {
public:
    FutureGun();
    int vertical_speed() const override { return v_speed; }
    int rotational_speed() const override { return r_speed; }
    void shoot() override { play_shoot(); }
    void move() override { play_move(); }
};

class BoatGun final : public Weapon {
public:
    BoatGun();
    int vertical_speed() const override { return v_speed; }
    int rotational_speed() const override { return r_speed; }
    void shoot() override { play_shoot(); }
    void move() override { play_move(); }
};
