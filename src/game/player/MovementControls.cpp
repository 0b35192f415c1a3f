/*
 * Feeds the stick and look input to the first-person controller and keeps the walk, run and crawl
 * states with their sounds, speeds and stamina. Update does the per-frame work and goes on only
 * while Move is set; stamina drains there and comes back in CheckStamina, which re-arms itself on
 * its own timer. Speeds are written when a state changes, not every frame, so a run is ended
 * through EndRun, which also restores the speeds. StopMoving and StartMoving switch Move and the
 * controller together, with held and ended able to refuse the start.
 */
#include "game/player/MovementControls.h"

#include <algorithm>

#include "game/common/Show.h"
#include "game/player/FixedTouchField.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/CharacterController.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Ui.h"

void MovementControls::Bind(Binder& b) {
    b("MoveJoystick", MoveJoystick);
    b("TouchField", TouchField);
    b("fps", fps);
    b("CrawlButton", CrawlButton);
    b("CrouchStand", CrouchStand);
    b("Breathing", Breathing);
    b("BreathIcon", BreathIcon);
    b("Walking", Walking);
    b("Running", Running);
    b("Crawling", Crawling);
    b("HeadBob", HeadBob);
    b("CrouchAnim", CrouchAnim);
    b.Op("StopMoving", &MovementControls::StopMoving);
    b.Op("StartMoving", &MovementControls::StartMoving);
    b.Op("EndMoving", &MovementControls::EndMoving);
    b.Op("Crouch", &MovementControls::Crouch);
    b.Op("SetCrawl", &MovementControls::SetCrawl);
    b.Op("SetSensitivity", &MovementControls::SetSensitivity);
    b.Op("isCrawling", &MovementControls::isCrawling);
    b.State("Move", Move);
    b.State("stamina", stamina);
    b.State("held", held);
    b.State("ended", ended);
    b.State("CrawlDisabled", CrawlDisabled);
    b.State("lookInverted", lookInverted);
}

void MovementControls::Start() {
    Invoke(&MovementControls::CheckStamina, 10.0f);
    LookSensitivity = GetPrefs().GetFloat(SENSITIVITY, 0.1f);
    lookInverted = GetPrefs().GetInt(INVERT_Y, 0) != 0;
    headBobOn = GetPrefs().GetInt(HEAD_BOB, 1) != 0;
}

void MovementControls::Update() {
    if (!Move || !fps) return;
    const float h = MoveJoystick ? MoveJoystick->Horizontal() : 0.0f;
    const float v = MoveJoystick ? MoveJoystick->Vertical() : 0.0f;
    const bool stickMoved = h != 0.0f || v != 0.0f;

    fps->SetRunAxis(Vec2(h, v));

    if (!crawl) {
        // Each axis is tested alone: a diagonal of 0.6 and 0.6 stays a walk although its length is
        // about 0.85. The running flag lets the speeds be written once at the start of the run.
        if (h > RUN_THRESHOLD || v > RUN_THRESHOLD || v < -RUN_THRESHOLD || h < -RUN_THRESHOLD) {
            if (!running && stamina > 1.0f) {
                WriteRunningSpeeds();
                running = true;
            }
        } else if (running) {
            EndRun();
        }
    }

    if (crawl) {
        if (stickMoved) PlayUnlessPlaying(Crawling);
        else StopIfPlaying(Crawling);
    } else if (running) {
        PlayUnlessPlaying(Running);
        StopIfPlaying(Walking);
    } else if (stickMoved) {
        StopIfPlaying(Running);
        PlayUnlessPlaying(Walking);
    }

    if (!stickMoved && (Playing(Walking) || Playing(Running))) {
        if (Walking) Walking->Stop();
        if (Running) Running->Stop();
    }

    if (running) {
        // From a full 50, breathing starts after about 11.7 seconds of unbroken running (35 / 3)
        // and the run is cut after about 16.3 (49 / 3).
        stamina -= 3.0f * GetTime().deltaTime;
        if (headBobOn && HeadBob && !HeadBob->IsPlaying()) HeadBob->Play();
    }

    if (stamina < BREATHING_STAMINA) {
        PlayUnlessPlaying(Breathing);
        ShowBreath(true);
    } else if (stamina > BREATHING_STAMINA) {
        StopIfPlaying(Breathing);
        ShowBreath(false);
    }

    // A run needs more than 1 to start and ends below 1, so with the stick still over it resumes
    // only after CheckStamina has added to stamina.
    if (stamina < 1.0f && running) EndRun();

    // The right stick looks as a steady drag, at the player's pace even while the game is slowed.
    const Vec2 pad(GetInput().GetAxis("gamepad look x"), GetInput().GetAxis("gamepad look y"));
    const Vec2 mouse(GetInput().GetAxis("mouse look x"), GetInput().GetAxis("mouse look y"));
    // TouchDist and mouse are taken as distances already moved, so only the stick, which is a
    // rate, is multiplied by time. Fully over at 60 frames a second it gives 900 / 60 = 15 pixels,
    // or 1.5 look units at sensitivity 0.1.
    Vec2 drag = (TouchField ? TouchField->TouchDist : Vec2(0.0f)) + mouse +
                pad * PAD_LOOK_PIXELS_PER_SECOND * GetTime().unscaledDeltaTime;
    if (lookInverted) drag.y = -drag.y;
    fps->SetLookAxis(drag * LookSensitivity);
}

// The sign a player sees for the breathing they hear; once breath returns it fades out, then hides.
void MovementControls::ShowBreath(bool breathless) {
    if (!BreathIcon) return;
    GameObject& icon = BreathIcon->Object();
    if (breathless) {
        // Placed only as it appears, so the sign is not repositioned on each breathless frame.
        if (!icon.ActiveSelf()) PlaceBreathIcon();
        icon.SetActive(true);
        if (!BreathIcon->IsPlaying("breath-pulse")) BreathIcon->Play("breath-pulse");
    } else if (icon.ActiveSelf()) {
        // Repeated calls with false step from pulse to fade, then hide the object once no clip is
        // playing; hiding it at once would cut the fade off.
        if (BreathIcon->IsPlaying("breath-pulse")) BreathIcon->Play("breath-fade");
        else if (!BreathIcon->IsPlaying()) icon.SetActive(false);
    }
}

// Just above the stick, wherever the touch layout put it; below it when the stick is at the top.
void MovementControls::PlaceBreathIcon() {
    Widget* icon = BreathIcon ? BreathIcon->Object().GetComponent<Widget>() : nullptr;
    if (!icon || !MoveJoystick) return;
    const Vec4 stick = MoveJoystick->CanvasRect();
    const float half = icon->size.y * 0.5f;
    // The rect is x, y, width, height. With y 100, height 200 and an icon 40 high the centre is
    // 100 + 200 + 16 + 20 = 336.
    float y = stick.y + stick.w + BREATH_ICON_GAP + half;
    if (y + half > kCanvasHeight) y = stick.y - BREATH_ICON_GAP - half;
    const Vec2 centre(stick.x + stick.z * 0.5f, y);
    icon->offset = centre - icon->anchor * Vec2(kCanvasWidth, kCanvasHeight) + (icon->pivot - Vec2(0.5f)) * icon->size;
}

void MovementControls::CheckStamina() {
    // Recovery comes in steps of 5 capped at 50, so 48 becomes 50, and a tick that falls during a
    // run gives nothing.
    if (!running) stamina = std::min(stamina + 5.0f, MAX_STAMINA);
    Invoke(&MovementControls::CheckStamina, static_cast<float>(GetRandom().Range(6, 10)));
}

void MovementControls::StopMoving() {
    Move = false;
    if (Walking) Walking->Stop();
    if (Running) Running->Stop();
    // A run cut short here must not leave the running speeds for the next StartMoving.
    if (running) EndRun();
    if (fps) fps->SetEnabled(false);
}

void MovementControls::StartMoving() {
    if (held || ended) return;
    Move = true;
    if (fps) fps->SetEnabled(true);
}

void MovementControls::HoldInPlace(bool h) {
    held = h;
    if (held) StopMoving();
}

void MovementControls::Crouch() {
    if (CrawlDisabled) return;
    // Under something low there is no room to stand: the player stays down.
    if (crawl && fps && !GetPhysics().CanStand(*fps)) return;
    if (crawl) {
        if (CrawlButton && !CrouchStand.empty()) CrawlButton->SetImage(CrouchStand[0]);
        if (CrouchAnim) CrouchAnim->Play("crouch-up");
        WriteWalkingSpeeds();
        // Update stops this sound only in its crawl branch, which no longer runs once crawl is
        // false.
        if (Crawling) Crawling->Stop();
    } else {
        if (CrawlButton && CrouchStand.size() > 1) CrawlButton->SetImage(CrouchStand[1]);
        if (CrouchAnim) CrouchAnim->Play("crouch-down");
        WriteCrawlingSpeeds();
    }
    crawl = !crawl;
    if (fps) fps->SetCrouched(crawl);  // the body is as low as the view
}

void MovementControls::SetSensitivity(Slider* slider) {
    if (!slider) return;
    LookSensitivity = slider->Value();
    GetPrefs().SetFloat(SENSITIVITY, LookSensitivity);
}

// A run that ends while crawling (crouched mid-run) gives back the crawling speeds, not walking.
void MovementControls::EndRun() {
    running = false;
    if (crawl) WriteCrawlingSpeeds();
    else WriteWalkingSpeeds();
}

void MovementControls::WriteRunningSpeeds() {
    if (fps) fps->SetSpeeds(7.0f, 3.5f, 3.5f);
}
void MovementControls::WriteWalkingSpeeds() {
    if (fps) fps->SetSpeeds(5.0f, 3.0f, 3.0f);
}
void MovementControls::WriteCrawlingSpeeds() {
    if (fps) fps->SetSpeeds(3.0f, 3.0f, 3.0f);
}

void MovementControls::EndMoving() {
    // Once ended is set, StartMoving returns before it touches Move or the controller.
    StopMoving();
    ended = true;
}
