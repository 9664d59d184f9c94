// The steel-and-cyan look of the menu screens, which the in-game panels share.
#pragma once
#include "kit/Color.h"

namespace assets::kit {

namespace palette {
inline const TRgba Deep = Rgb(0x050b18);
inline const TRgba PanelTop = Rgb(0x15294a);
inline const TRgba PanelBottom = Rgb(0x0a1629);
inline const TRgba Steel = Rgb(0x6f89ab);
inline const TRgba SteelDark = Rgb(0x2a3a52);
inline const TRgba Cyan = Rgb(0x3fd2ff);
inline const TRgba CyanDim = Rgb(0x2383b8);
inline const TRgba Amber = Rgb(0xffb23c);
inline const TRgba Text = Rgb(0xe6f4ff);
inline const TRgba TextSoft = Rgb(0xa9c6df);
inline const TRgba Green = Rgb(0x52f08a);
inline const TRgba Red = Rgb(0xff4a4a);
}  // namespace palette

}  // namespace assets::kit
