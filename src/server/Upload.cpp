/*
 * Checks an uploaded game recording and extracts its session and length. ReadUpload limits the
 * compressed size, has Inflate unpack the body under a second limit, then walks the text line by
 * line: title first, at most one session line, and the highest frame number seen. Only after the
 * last line is the session compared with the expected one, and any failure fills the refusal.
 */
#include "server/Upload.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace quenrax::scores {

namespace {

bool Refuse(TRefusal& refusal, int status, const char* reason) {
  refusal = {status, reason};
  return false;
}

// The frame a line names: events and the stop line start with it, "check" and "reseed" lines
// have it second. Header lines carry other numbers (the random state, the seed).
std::int64_t LineFrame(std::string_view line) {
  const auto space = line.find(' ');
  std::string_view token = line.substr(0, space);
  if ((token == "check" || token == "reseed") && space != std::string_view::npos) {
    line.remove_prefix(space + 1);
    token = line.substr(0, line.find(' '));
  }
  std::int64_t frame = 0;
  const auto [last, error] = std::from_chars(token.data(), token.data() + token.size(), frame);
  // The number must take up the whole token: "120 x" gives 120 and "check 300 x" gives 300, while
  // "12ab" gives -1.
  return error == std::errc() && last == token.data() + token.size() && !token.empty() ? frame : -1;
}

}  // namespace

bool IsHexId(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// True only for one complete zlib stream that ends exactly where the input does. After a false,
// out may hold the part unpacked so far.
bool Inflate(const std::string& compressed, std::size_t limit, std::string& out, bool& tooLarge) {
  tooLarge = false;
  out.clear();
  // Zeroed fields make zlib use its default allocators and must be set before inflateInit.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = uInt(compressed.size());
  char buffer[64 * 1024];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    // Tested before the append, so out never grows past limit: with 60 bytes held, a limit of 100
    // and 50 more produced, it stays at 60. The break, unlike a return, still reaches inflateEnd.
    if (out.size() + produced > limit) {
      tooLarge = true;
      break;
    }
    out.append(buffer, produced);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the data ended early
  }
  const bool complete = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return complete && !tooLarge;
}

bool ReadUpload(const std::string& body, const std::string& session, TRecordingInfo& out, TRefusal& refusal) {
  if (body.size() > kMaxUploadBytes) return Refuse(refusal, 413, "recording too large");
  bool tooLarge = false;
  if (!Inflate(body, kMaxRecordingBytes, out.Text, tooLarge))
    return Refuse(refusal, tooLarge ? 413 : 400, tooLarge ? "recording too large" : "recording not zlib");
  if (out.Text.find('\0') != std::string::npos) return Refuse(refusal, 400, "recording not text");

  // The view points into out.Text, which therefore must not change while the lines are read.
  std::string_view text = out.Text;
  bool first = true;
  out.Frames = 0;
  out.Session.clear();
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline uses up the rest, so the loop ends there too.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      // The title may go on (": replay with ..."), but no other recording starts with it.
      const std::string_view title = kRecordingTitle;
      // After the title only the end of the line or a colon may follow, so a longer word that
      // merely begins like it is refused.
      if (line.substr(0, title.size()) != title || (line.size() > title.size() && line[title.size()] != ':'))
        return Refuse(refusal, 400, "not a game recording");
      first = false;
      continue;
    }
    if (line.rfind("session ", 0) == 0) {
      if (!out.Session.empty()) return Refuse(refusal, 400, "more than one session line");
      const std::string_view rest = line.substr(8);
      // Keeps the first word after the eight characters of "session "; anything behind the next
      // space is ignored.
      out.Session = std::string(rest.substr(0, rest.find(' ')));
      if (out.Session.empty()) return Refuse(refusal, 400, "empty session line");
    }
    // Lines without a frame yield -1 and leave the maximum alone, as it starts at 0.
    out.Frames = std::max(out.Frames, LineFrame(line));
    if (out.Frames > kMaxGameFrames) return Refuse(refusal, 413, "game longer than 2 hours");
  }
  // Still set only when the unpacked text was empty and no line was read.
  if (first) return Refuse(refusal, 400, "not a game recording");
  if (out.Session != session) return Refuse(refusal, 400, "recording of another session");
  return true;
}

}  // namespace quenrax::scores
