// The name plate: a small paper label in a wooden frame with three brushed
// marks on it, laid across the bowl's body. It comes as a strip of whole rows
// of the bowl (so that copying the strip over those rows puts the label on
// the bowl and leaves the rest of the rows as they were) and that strip's mask.
#pragma once

#include "resources/resources.h"
#include "resources/sprite.h"

namespace qelvon::resources {

// The strip for a bowl sprite: its rows kLogoPlateOverRow onwards with the
// label painted over them; its mask covers the bowl's own pixels of those
// rows and the label's.
Sprite namePlateStrip(const Sprite& bowl);

} // namespace qelvon::resources
