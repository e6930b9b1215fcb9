#include "models/weapons.h"

#include "assets.h"

namespace {
constexpr double kShootVolume = 0.4;
constexpr double kMoveVolume = 0.15;
}  // namespace

Weapon::Weapon(const platform::Image& image_, int v, int r)
    : image(image_), shoot_sound(assets().sounds.gun_shoot), move_sound(assets().sounds.move), v_speed(v), r_speed(r) {}

void Weapon::play_shoot() {
    // Every gun shares the one shot sound, so the volume is set before each
    // play, whatever another gun left it at.
    shoot_sound.set_volume(kShootVolume);
    shoot_sound.play();
}

void Weapon::play_move() {
    move_sound.set_volume(kMoveVolume);
    move_sound.play();
}

void Weapon::draw(platform::Image& screen, double x, double y, Direction dir, double angle) const {
    // A positive angle aims the shots downward, so the picture turns
    // clockwise on screen: the muzzle dips. Facing left, the turned picture
    // is mirrored, so the muzzle dips on that side too.
    if (turned_.empty() || angle != turned_angle_ || dir != turned_dir_) {
        turned_ = dir == Direction::LEFT ? image.rotated(-angle).mirrored() : image.rotated(-angle);
        turned_angle_ = angle;
        turned_dir_ = dir;
    }
    const platform::Rectangle unturned =
        platform::Rectangle::centred_on(platform::truncate(x), platform::truncate(y), image.width(), image.height());
    const platform::Rectangle at = platform::Rectangle::centred_on(unturned.centre_x(), unturned.centre_y(),
                                                                   turned_.width(), turned_.height());
    screen.draw(turned_, at.left, at.top);
}

BubbleGun::BubbleGun() : Weapon(assets().images.water_gun, 300, 80) {}
DuckGun::DuckGun() : Weapon(assets().images.duck_gun, 600, 80) {}
FutureGun::FutureGun() : Weapon(assets().images.future_gun, 600, 80) {}
BoatGun::BoatGun() : Weapon(assets().images.boat_gun, 600, 80) {}
