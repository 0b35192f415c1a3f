#include "game/player/MapView.h"

#include "game/common/Show.h"
#include "game/player/MovementControls.h"
#include "platform/Binder.h"
#include "platform/Ui.h"

void MapView::Bind(Binder& b) {
    b("Plan", Plan);
    b("Marker", Marker);
    b("Controls", Controls);
    b("Movement", Movement);
    b("WorldMarkers", WorldMarkers);
    b.Op("Close", &MapView::Close);
    b.Op("IsOpen", &MapView::IsOpen);
}

void MapView::Open(const Vec3& at) {
    if (Plan && Marker) {
        // The marker is placed on the canvas from its centre, whatever its anchor.
        Marker->offset = Plan->CanvasPoint(at) - Marker->anchor * Vec2(kCanvasWidth, kCanvasHeight) +
                         (Marker->pivot - Vec2(0.5f)) * Marker->size;
    }
    Object().SetActive(true);
    Hide(Controls);
    if (Movement) Movement->StopMoving();
}

void MapView::Close() {
    if (!IsOpen()) return;
    for (GameObject* m : WorldMarkers) Hide(m);
    Object().SetActive(false);
    Show(Controls);
    if (Movement) Movement->StartMoving();
}

bool MapView::IsOpen() const { return Object().ActiveSelf(); }
