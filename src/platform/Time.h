#pragma once
// The loop's clock. Game time is real time times timeScale; at scale 0 it stands still.
struct Time {
    float deltaTime = 0.0f;           // game seconds of this frame
    float unscaledDeltaTime = 0.0f;   // real seconds of this frame
    float fixedDeltaTime = 0.02f;     // game seconds of one fixed step
    float timeScale = 1.0f;           // 0 stops game time, fixed steps, delayed calls and waits
    double time = 0.0;                // game seconds since the app started (it goes on across scenes)
    double unscaledTime = 0.0;        // real seconds since the app started
    long long frameCount = 0;         // frames since the app started
};
