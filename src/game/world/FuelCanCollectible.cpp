#include "game/world/FuelCanCollectible.h"

#include "platform/Binder.h"

void FuelCanCollectible::Bind(Binder& b) { b.Op("OpenCage", &FuelCanCollectible::OpenCage); }

// Placeholder body until the cage lands.
void FuelCanCollectible::OpenCage() {}
