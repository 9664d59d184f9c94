/*
 * Run alternates ProcessMessages, which sends the window's waiting events through Dispatch and
 * Deliver, with Idle, which does one step of work and then waits, until Terminated is set.
 */
#include "engine/OrlixApplication.h"

namespace orlix {

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::Dispatch(const platform::TEvent& event) {
  if (OnPreview) OnPreview(event);
  Deliver(event);
}

void TApplication::Deliver(const platform::TEvent& event) {
  if (MessageHook && MessageHook(event)) return;
  if (OnEvent) OnEvent(event);
}

void TApplication::ProcessMessages() {
  if (!Window) return;
  if (OnBeforeMessages && !Terminated) OnBeforeMessages();
  platform::TEvent event;
  while (!Terminated && Window->PollEvent(event)) Dispatch(event);
  // TerminateSent_ turns a lasting request into a single Terminate event; setting Terminated is
  // left to whoever handles it.
  if (platform::TerminationRequested() && !Terminated && !TerminateSent_) {
    TerminateSent_ = true;
    platform::TEvent terminate;
    terminate.Type = platform::TEvent::Kind::Terminate;
    Dispatch(terminate);
  }
}

void TApplication::Idle() {
  // Cleared first, so the wait below only follows a deadline set during this OnIdle call.
  NextDeadline = -1;
  if (!OnIdle) {
    // Nothing to drive: sleep until something happens.
    platform::TEvent event;
    if (Window && Window->WaitEvent(event, 10)) Dispatch(event);
    return;
  }
  bool done = true;
  OnIdle(done);
  if (NextDeadline >= 0 && Clock && Clock->Counter() < NextDeadline) Clock->WaitUntil(NextDeadline, Window);
}

void TApplication::Run() {
  while (!Terminated) {
    ProcessMessages();
    if (Terminated) break;
    Idle();
  }
}

}  // namespace orlix
