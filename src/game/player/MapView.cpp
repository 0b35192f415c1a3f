/*
 * Opens and closes the plan of the building, placing the player's marker and facing dot on it.
 * Open positions the widgets before it activates the object, then hides the controls and stops
 * movement; Close undoes this. The object's own active flag is the open state.
 */
#include "game/player/MapView.h"

#include "game/common/Show.h"
#include "game/player/MovementControls.h"
#include "platform/Binder.h"
#include "platform/Ui.h"

void MapView::Bind(Binder& b) {
    b("Plan", Plan);
    b("Marker", Marker);
    b("Facing", Facing);
    b("MapButton", MapButton);
    b("CloseButton", CloseButton);
    b("Controls", Controls);
    b("Movement", Movement);
    b("WorldMarkers", WorldMarkers);
    b.Op("Close", &MapView::Close);
    b.Op("IsOpen", &MapView::IsOpen);
}

// A widget's offset that puts its centre at this canvas point, whatever its anchor and pivot.
void MapView::Centre(Widget& w, Vec2 canvas) {
    // The last term goes from the centre to the pivot: pivot 0 and size 40 give -20, pivot 0.5
    // gives nothing.
    w.offset = canvas - w.anchor * Vec2(kCanvasWidth, kCanvasHeight) + (w.pivot - Vec2(0.5f)) * w.size;
}

void MapView::Open(const Vec3& at, const Vec3& facing) {
    if (Plan && Marker) Centre(*Marker, Plan->CanvasPoint(at));
    const Vec2 ahead(facing.x, facing.z);
    if (Plan && Facing && glm::length(ahead) > 1e-4f)
        Centre(*Facing, Plan->CanvasPoint(at) + glm::normalize(ahead) * FACING_PIXELS);
    if (MapButton && CloseButton) {
        CloseButton->anchor = MapButton->anchor;
        CloseButton->offset = MapButton->offset;
        CloseButton->size = MapButton->size;
        CloseButton->pivot = MapButton->pivot;
    }
    Object().SetActive(true);
    Hide(Controls);
    if (Movement) Movement->StopMoving();
}

void MapView::Close() {
    // PlayerControl::Die calls this without asking whether the map is open; going on while closed
    // would show Controls and ask for movement again.
    if (!IsOpen()) return;
    for (GameObject* m : WorldMarkers) Hide(m);
    Object().SetActive(false);
    Show(Controls);
    if (Movement) Movement->StartMoving();
}

bool MapView::IsOpen() const { return Object().ActiveSelf(); }
