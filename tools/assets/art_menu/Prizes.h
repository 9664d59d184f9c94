// Prize tokens (48 x 48 tiles) shown in play and on the prizes help page.
#pragma once
#include <cairo.h>

#include "AssetTypes.h"

namespace assets::artmenu {

enum class TPrizeKind { DoubleGun, Plasma, TwinLaser, Shield, Repair, ExtraLife, Money };

// One animation frame of a prize token, drawn into a 48 x 48 tile at (0, 0).
void DrawPrize(cairo_t* cr, TPrizeKind kind, int frame, int frameCount);
// The whole sheet: frameCount tiles of 48 x 48 in one row.
TArtImage PrizeImage(const char* name, TPrizeKind kind, int frameCount);

}  // namespace assets::artmenu
