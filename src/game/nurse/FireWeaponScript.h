#pragma once
// The gun's two shots, bound to the fire buttons: a normal shell slows the Nurse and breaks the
// fuel can's cage; the anti-nurse shell stuns her. Both aim at the centre of the player's view.
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class BoxCollider;
class Camera;
class FuelCanCollectible;
class Nurse;
class PlayerControl;
struct RaycastHit;

class FireWeaponScript : public Behaviour {
public:
    void Bind(Binder& b) override;

    void FireNormal();
    void FireSpecial();

    static constexpr const char* SHELL_COUNT = "shellcount";
    static constexpr const char* ANTI_NURSE_SHELL_COLLECTED = "antinurseshellcollected";
    static constexpr const char* ENEMY_TAG = "Enemy";
    static constexpr const char* METAL_CAGE_TAG = "MetalCage";

private:
    bool Shoot(RaycastHit& hit) const;

    Camera* cam = nullptr;
    PlayerControl* Player = nullptr;
    Nurse* nurse = nullptr;
    FuelCanCollectible* MetalCage = nullptr;
    Animation* GunRecoil = nullptr;         // default clip on every shot, with the muzzle flash
    BoxCollider* BulletGenerator = nullptr; // the shell maker's volume, offered again after a special shot
    AudioSource* ShotSound = nullptr;
    AudioSource* SpecialShotSound = nullptr;
    AudioSource* EmptyGunSound = nullptr;
};
