#pragma once
// The stored "difficulty" values; a missing key reads as normal.
namespace Difficulty {
constexpr int EASY = 0;
constexpr int NORMAL = 1;
constexpr int HARD = 2;
constexpr int GHOST = 3;
constexpr const char* KEY = "difficulty";
}  // namespace Difficulty
