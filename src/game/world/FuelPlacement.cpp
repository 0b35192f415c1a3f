/*
 * Moves the fuel can from the player's hands to the socket, once. PlaceFuel needs the collected
 * flag and sets the placed one, from which Start shows the can again and closes the zone on later
 * days.
 */
#include "game/world/FuelPlacement.h"

#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "game/common/ZoneVolume.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

void FuelPlacement::Bind(Binder& b) {
    b("FuelCan", FuelCan);
    zone.Bind(b);
    b("CanIcon", CanIcon);
    b("FuelPlacedSound", FuelPlacedSound);
    b("FindFuel", FindFuel);
    b("Player", Player);
    b.Op("PlaceFuel", &FuelPlacement::PlaceFuel);
}

void FuelPlacement::Start() {
    if (GetPrefs().GetInt(FUEL_PLACED, 0) != 1) return;
    Show(FuelCan);
    DisableZoneVolume(*this);
}

void FuelPlacement::PlaceFuel() {
    if (GetPrefs().GetInt(FUEL_COLLECTED, 0) != 1) {
        if (Player) Player->ShowTip(FindFuel);
        return;
    }
    Show(FuelCan);
    // The collected flag stays 1 as well: FuelCanCollectible::Start reads it, and clearing it
    // would put the can back in its cage.
    GetPrefs().SetInt(FUEL_PLACED, 1);
    PlayUnlessPlaying(FuelPlacedSound);
    Hide(CanIcon);
    DisableZoneVolume(*this);
    zone.Release();
}
