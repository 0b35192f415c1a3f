#pragma once
class Runtime;

// Registers the widgets ("Widget", "Button", "Text", "Image", "Slider", "Joystick"), "Animation"
// and "ParticleSystem"; sets the Ui service; adds the input and animation subsystems and the
// script steps stick, drag, click, tap, key and expect-text.
void InstallUi(Runtime& runtime);
