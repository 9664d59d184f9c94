// An uploaded game recording, read before anything is stored: the body is zlib, inflated
// within bounds, and its header must name the session it is uploaded for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/Submission.h"

namespace quenrax::scores {

inline constexpr std::size_t kMaxUploadBytes = 1u << 20;       // compressed, as sent
inline constexpr std::size_t kMaxRecordingBytes = 16u << 20;   // inflated
inline constexpr int kFramesPerSecond = 120;
inline constexpr std::int64_t kMaxGameFrames = 2LL * 3600 * kFramesPerSecond;
inline constexpr const char* kRecordingTitle = "# quenrax game recording";

struct TRecordingInfo {
  std::string Session;    // from its "session ID SEED" line
  std::int64_t Frames = 0;  // the last frame any line names
  std::string Text;       // inflated
};

// 32 lowercase hex digits: sessions and tokens both.
bool IsHexId(const std::string& text);

// Inflates at most `limit` bytes; false when the data is not zlib or inflates past the limit
// (`tooLarge` then says which).
bool Inflate(const std::string& compressed, std::size_t limit, std::string& out, bool& tooLarge);

// Reads the upload's body for `session`; false with a 400 (malformed) or 413 (too large) refusal.
bool ReadUpload(const std::string& body, const std::string& session, TRecordingInfo& out, TRefusal& refusal);

}  // namespace quenrax::scores
