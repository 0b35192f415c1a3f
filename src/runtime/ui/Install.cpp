/*
 * Registers the component types under the names they are looked up by, then adds the UI and
 * animation subsystems and the script steps.
 */
#include "runtime/ui/Install.h"

#include "runtime/core/Runtime.h"
#include "runtime/ui/AnimationSystem.h"
#include "runtime/ui/Panel.h"
#include "runtime/ui/UiSteps.h"
#include "runtime/ui/UiSystem.h"

void InstallUi(Runtime& runtime) {
    Registry& r = runtime.registry;
    r.Add<Widget>("Widget");
    r.Add<Button>("Button");
    r.Add<Text>("Text");
    r.Add<Image>("Image");
    r.Add<PlanView>("PlanView");
    r.Add<Slider>("Slider");
    r.Add<Joystick>("Joystick");
    r.Add<ClipAnimation>("Animation");
    r.Add<ParticleEmitter>("ParticleSystem");
    r.Add<Panel>("Panel");

    const Resolution screen{runtime.options.width, runtime.options.height};
    UiSystem& ui = runtime.AddSubsystem(std::make_unique<UiSystem>(runtime.MutableServices(), screen));
    // RecordInput and ReplayInput find the UI through this pointer, so they fail until it is set.
    runtime.MutableServices().ui = &ui;
    runtime.AddSubsystem(std::make_unique<AnimationSystem>());
    AddUiSteps(runtime.steps, ui);
}
