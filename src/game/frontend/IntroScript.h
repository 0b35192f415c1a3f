#pragma once
// The launch scene's intro: the title card fades in from black and back while the menu loads
// behind it; the menu takes over once both are done.
#include <string>

#include "platform/Behaviour.h"

class Animation;

class IntroScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    Sequence IntroSequence();
    Sequence LoadScene(std::string sceneName);

    static constexpr float FADE_SECONDS = 2.0f;  // each of the two fades, game time

private:
    Animation* BlackScreen = nullptr;  // full-screen black overlay, clips "black-fade-out" and "black-fade-in"
    bool startLevel = false;           // the intro is over: the loaded menu may take over
};
