// libFuzzer target for the upload reader of quenrax-scores: any body, as sent, for one session.
// A body it takes must have inflated within bounds to a game recording of that session.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/Upload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quenrax::scores;
  static const std::string kSession = "0123456789abcdef0123456789abcdef";
  TRecordingInfo recording;
  TRefusal refusal;
  const std::string body(reinterpret_cast<const char*>(data), size);
  if (ReadUpload(body, kSession, recording, refusal)) {
    const bool sound = recording.Session == kSession && recording.Frames >= 0 && recording.Frames <= kMaxGameFrames &&
                       recording.Text.size() <= kMaxRecordingBytes && recording.Text.rfind(kRecordingTitle, 0) == 0;
    if (!sound) {
      std::fprintf(stderr, "upload taken with a broken result\n");
      std::abort();
    }
  } else if (refusal.Reason.empty() || (refusal.Status != 400 && refusal.Status != 413)) {
    std::fprintf(stderr, "refusal without a reason or with status %d\n", refusal.Status);
    std::abort();
  }
  return 0;
}
