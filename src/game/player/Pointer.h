// Where the system pointer is, in the form's client pixels (800 x 600). The form records
// every mouse event here; the menu pointer sprite follows it.
#pragma once

namespace quenrax {

void SetPointerPosition(int x, int y);
void PointerPosition(int& x, int& y);

}  // namespace quenrax
