#pragma once
// The tags by which the logic tells bodies apart in trigger notices.
#include "platform/GameObject.h"
#include "platform/Physics.h"

constexpr const char* PLAYER_TAG = "Player";
constexpr const char* ENEMY_TAG = "Enemy";

inline bool IsPlayer(const Collider& body) { return body.Object().Tag() == PLAYER_TAG; }
inline bool IsEnemy(const Collider& body) { return body.Object().Tag() == ENEMY_TAG; }
