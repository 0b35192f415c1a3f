/*
 * Translates small choice numbers from the settings buttons into display calls and saves them in
 * the preferences. Start reads the three stored numbers back and applies them, while the setters
 * apply and save a new one. The methods that mark buttons only read the preferences, so they show
 * a change once its setter has run. Two numberings are in play for quality: the stored one starts
 * at 1, the display's levels are 0, 1 and 3.
 */
#include "game/frontend/QualitySetter.h"

#include "platform/Binder.h"
#include "platform/Display.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace {
constexpr float ASPECT = 16.0f / 9.0f;

// "quality" stores the choice + 1; the third choice is the top level.
int LevelOfStoredQuality(int stored) {
    // Undoes the mapping of SetGraphics: stored 1, 2 and 3 give levels 0, 1 and 3, and an unknown
    // number gives 3 too.
    switch (stored) {
        case 1: return 0;
        case 2: return 1;
        default: return 3;
    }
}
}  // namespace

void QualitySetter::Bind(Binder& b) {
    b("cam", cam);
    b("QualityButtons", QualityButtons);
    b("ResolutionButtons", ResolutionButtons);
    b("RenderScaleButtons", RenderScaleButtons);
    b.Op("SetResolution", &QualitySetter::SetResolution);
    b.Op("SetGraphics", &QualitySetter::SetGraphics);
    b.Op("SetQualityButtons", &QualitySetter::SetQualityButtons);
    b.Op("SetResolutionButtons", &QualitySetter::SetResolutionButtons);
    b.Op("SetRenderScale", &QualitySetter::SetRenderScale);
    b.Op("SetRenderScaleButtons", &QualitySetter::SetRenderScaleButtons);
}

void QualitySetter::Start() {
    // With nothing stored the choice is 2, the display's current size; SetResolution also writes
    // the choice back.
    SetResolution(GetPrefs().GetInt(RESOLUTION, 2));
    // Apply the level the player chose, not the stored number itself.
    GetDisplay().SetQualityLevel(LevelOfStoredQuality(GetPrefs().GetInt(QUALITY, 3)), true);
    GetDisplay().SetRenderScale(ScaleOfChoice(GetPrefs().GetInt(RENDER_SCALE, 0)));
}

float QualitySetter::ScaleOfChoice(int choice) {
    switch (choice) {
        case 1: return 0.5f;
        case 2: return 0.75f;
        case 3: return 1.0f;
        default: return 0.0f;  // automatic, also for a choice this build does not know
    }
}

void QualitySetter::SetRenderScale(int choice) {
    // Choices outside 0 to 3 leave both the preference and the display as they were.
    if (choice < 0 || choice >= RENDER_SCALE_CHOICES) return;
    GetPrefs().SetInt(RENDER_SCALE, choice);
    GetDisplay().SetRenderScale(ScaleOfChoice(choice));
}

void QualitySetter::SetResolution(int res) {
    if (res >= 0 && res <= 2) {
        if (res == 2) {
            const Resolution r = GetDisplay().CurrentResolution();
            xx = r.width;
            yy = r.height;
        } else if (res == 1) {
            xx = 1280;
            yy = 720;
        } else {
            xx = 800;
            yy = 450;
        }
        GetPrefs().SetInt(RESOLUTION, res);
        GetDisplay().SetResolution(xx, yy, true);
    }
    // Set even when res is out of range and the block above was skipped.
    if (cam) cam->aspect = ASPECT;
}

void QualitySetter::SetGraphics(int g) {
    const int level = g == 0 ? 0 : g == 1 ? 1 : 3;
    GetDisplay().SetQualityLevel(level, false);
    GetPrefs().SetInt(QUALITY, g == 0 ? 1 : g == 1 ? 2 : 3);
}

void QualitySetter::SetQualityButtons() {
    const int stored = GetPrefs().GetInt(QUALITY, 3);
    Mark(QualityButtons, stored == 1 ? 0 : stored == 2 ? 1 : 2);
}

void QualitySetter::SetResolutionButtons() {
    const int stored = GetPrefs().GetInt(RESOLUTION, 2);
    Mark(ResolutionButtons, stored == 0 ? 0 : stored == 1 ? 1 : 2);
}

void QualitySetter::SetRenderScaleButtons() {
    const int stored = GetPrefs().GetInt(RENDER_SCALE, 0);
    // A stored number out of range marks button 0, matching the automatic scale ScaleOfChoice
    // gives it.
    Mark(RenderScaleButtons, stored >= 0 && stored < RENDER_SCALE_CHOICES ? stored : 0);
}

void QualitySetter::Mark(const std::vector<Button*>& row, int index) {
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        // An empty slot is skipped but still counts, so index keeps meaning the choice number.
        if (!row[i]) continue;
        const auto& children = row[i]->GetTransform().Children();
        if (!children.empty()) children[0]->Object().SetActive(i == index);
    }
}

bool QualitySetter::IsMarked(const Button* b) {
    if (!b) return false;
    const auto& children = b->GetTransform().Children();
    return !children.empty() && children[0]->Object().ActiveSelf();
}
