#include "platform/Platform.h"

namespace platform {

bool THeadlessWindow::PollEvent(TEvent& event) {
  if (Next_ >= Queue_.size()) {
    // Everything was delivered: drop it so a long input script does not pile up.
    Queue_.clear();
    Next_ = 0;
    return false;
  }
  event = Queue_[Next_++];
  return true;
}

}  // namespace platform
