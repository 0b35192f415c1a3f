#pragma once
// Script steps that play the screen as a finger would: each injects touches into the Input
// service, so the UI system sees them exactly like the window's.
//   stick X Y [SECONDS]   hold the joystick at (X, Y); for SECONDS then release, or until "stick 0 0"
//   drag DX DY            one frame's drag of DX, DY pixels on the touch-drag field (3 frames)
//   click PATH            tap a shown button (2 frames); a hidden or covered one fails
//   tap X Y               a finger tap at screen pixel X, Y (2 frames)
//   key NAME              press and release a keyboard key (1 frame)
//   expect-text PATH TEXT the label on PATH (or below it) contains TEXT (the rest of the line)
class ScriptSteps;
class UiSystem;

void AddUiSteps(ScriptSteps& steps, UiSystem& ui);
