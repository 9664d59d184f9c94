// The application object the frame timers and the GUI hang on: one idle-handler slot, an
// application-wide message hook, and the message loop that feeds the form.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/Platform.h"

namespace orlix {

class TApplication {
 public:
  using TIdleHandler = std::function<void(bool& done)>;
  // Returns true when the hook consumed the event (it then does not reach the form).
  using TMessageHook = std::function<bool(const platform::TEvent&)>;
  using TEventHandler = std::function<void(const platform::TEvent&)>;

  platform::IWindow* Window = nullptr;
  platform::IClock* Clock = nullptr;
  TIdleHandler OnIdle;        // the one idle slot; the last timer enabled owns it
  TEventHandler OnPreview;    // sees every event before anyone (the pointer position)
  TMessageHook MessageHook;   // the GUI's hook, sees every event before the form
  TEventHandler OnEvent;      // the form's event handlers
  // Runs first in each ProcessMessages, before the waiting events: a built-in player sends
  // its input from here, into the same Dispatch as the window's events.
  std::function<void()> OnBeforeMessages;
  bool Terminated = false;
  // Set by a frame timer during an idle call: the clock value at which it can next tick.
  std::int64_t NextDeadline = -1;

  // Delivers every waiting event to the hook and the form.
  void ProcessMessages();
  // Where every event enters, whoever makes it (the window, a script or replay, the built-in
  // pilot): the preview sees it, then it is delivered.
  void Dispatch(const platform::TEvent& event);
  // The menus (the GUI's hook) take an event first and the form takes what they leave. Keys
  // the form makes of other events (a pad's) come back here, past the preview that has seen
  // their cause already.
  void Deliver(const platform::TEvent& event);
  // One idle step: the idle handler, then a wait (not a spin) until the next deadline.
  void Idle();
  void Run();
  void Terminate() { Terminated = true; }

 private:
  bool TerminateSent_ = false;
};

// The one application object, as the window framework has one.
TApplication& Application();

}  // namespace orlix
