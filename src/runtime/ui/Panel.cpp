/*
 * Binds the two methods as operations under their own names.
 */
#include "runtime/ui/Panel.h"

#include "platform/Binder.h"

void Panel::Bind(Binder& b) {
    b.Op("Show", &Panel::Show);
    b.Op("Hide", &Panel::Hide);
}
