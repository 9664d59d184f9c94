/*
 * Renders table rows as a complete HTML page or as one JSON object, each built by appending to a
 * single string. The page is a fixed head with two placeholders filled in, one table row per
 * entry, and a fixed tail. Names and players pass through the escaper of the output format at the
 * moment they are appended, so rows must arrive unescaped. Rows keep the order they are given in
 * and print the rank they carry.
 */
#include "server/TablePage.h"

#include <cstdio>
#include <ctime>

namespace quenrax::scores {

namespace {

// The game's look: deep space behind a navy panel with a cyan rim (the high-score screen),
// grey monospaced figures (the HUD's "DS Crystal" text, 200/200/200) and the health bar's
// red-yellow-green as the rule under the title. Sizes follow the viewport, so the page reads
// on a phone and on a 4K screen alike.
const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="dark">
<title>Quenrax - online high scores</title>
<style>
html { background: #03060d; }
body { margin: 0; min-height: 100vh; color: #c8c8c8;
  background: radial-gradient(ellipse at 50% 0%, #1b2d52 0%, #0a1020 45%, #03060d 100%);
  font: clamp(14px, 0.55vw + 11px, 40px)/1.45 "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace; }
main { max-width: 56em; margin: 0 auto; padding: 1.5em 0.75em 2em; }
.panel { background: rgba(12, 31, 58, 0.88); border: 0.12em solid #2aa8d8; border-radius: 0.7em;
  box-shadow: 0 0 1.2em rgba(42, 168, 216, 0.35), inset 0 0 2em rgba(0, 0, 0, 0.45); padding: 1em 1em 1.2em; }
h1 { margin: 0.2em 0 0.1em; text-align: center; font-size: 1.9em; letter-spacing: 0.12em; text-transform: uppercase;
  color: #bdeeff; text-shadow: 0 0 0.35em #36b6f0, 0 0 0.9em #1d7fc0; }
.health { height: 0.3em; margin: 0.5em auto 0.4em; width: 60%; border-radius: 0.15em;
  background: linear-gradient(90deg, #e02a1a, #f2c21b 50%, #3fcf3a); }
p.sub { margin: 0 0 1em; text-align: center; color: #8fa6bd; font-size: 0.85em; }
.rows { overflow-x: auto; }
table { width: 100%; border-collapse: collapse; }
th { text-align: left; color: #33c3f3; font-weight: bold; letter-spacing: 0.08em; text-transform: uppercase; font-size: 0.85em;
  padding: 0.3em 0.5em; border-bottom: 0.08em solid #1f6f9f; }
td { padding: 0.22em 0.5em; white-space: nowrap; }
td.name, td.player { white-space: normal; overflow-wrap: anywhere; }
td.rank, th.rank, td.score, th.score { text-align: right; }
td.score { color: #ffffff; }
td.date { color: #8fa6bd; }
tbody tr:nth-child(odd) { background: rgba(255, 255, 255, 0.035); }
tbody tr:first-child td.rank { box-shadow: inset 0.25em 0 #f0b429; }
tbody tr:nth-child(2) td.rank { box-shadow: inset 0.25em 0 #c9d3de; }
tbody tr:nth-child(3) td.rank { box-shadow: inset 0.25em 0 #d9782d; }
td.empty { text-align: center; color: #8fa6bd; padding: 1.5em; }
td.verified a { color: #3fcf3a; text-decoration: none; }
td.verified a:hover { text-decoration: underline; }
p.sub a { color: #33c3f3; }
@media (max-width: 34em) { th.date, td.date { display: none; } }
</style>
</head>
<body>
<main>
<div class="panel">
<h1>High scores</h1>
<div class="health"></div>
<p class="sub">@SUBTITLE@</p>@VIEWS@
<div class="rows">
<table>
<thead><tr><th class="rank">#</th><th class="name">Name</th><th class="player">Player</th><th class="score">Score</th><th class="date">Date</th><th class="verified">Replay</th></tr></thead>
<tbody>
)";

// A verified table links the entries it leaves out, and they link back.
std::string ViewLink(TTableView view) {
  // The address goes into an href as it stands, so its ampersands are already written as entities;
  // running it through EscapeHtml would escape them a second time.
  const char* table = "/cgi/version.pl?prg=Quenrax&amp;show&amp;type=0";
  switch (view) {
    case TTableView::Verified:
      return std::string("\n<p class=\"sub\"><a href=\"") + table + "&amp;view=unverified\">Scores not verified</a></p>";
    case TTableView::Unverified:
      return std::string("\n<p class=\"sub\"><a href=\"") + table + "&amp;view=verified\">Verified scores</a></p>";
    case TTableView::All: break;
  }
  return {};
}

// The full table leaves the switch by its break and gets the general line at the end, as would a
// value outside the enumerators.
std::string Subtitle(TTableView view) {
  switch (view) {
    case TTableView::Verified: return "The best pilots online, every score replayed by the server";
    case TTableView::Unverified: return "Scores no replay has verified";
    case TTableView::All: break;
  }
  return "The best pilots online";
}

// Closes the elements kHead leaves open, innermost first, so a change to the nesting there needs
// its counterpart here.
const char* kTail = R"(</tbody>
</table>
</div>
</div>
</main>
</body>
</html>
)";

}  // namespace

// One pass over the input means the ampersands it adds are not escaped again: "<a&b>" becomes
// "&lt;a&amp;b&gt;". Both kinds of quote are covered, so the result also fits inside a quoted
// attribute, as the replay link needs. Bytes of multi-byte UTF-8 characters match no case and are
// copied unchanged.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Yields only the inside of a JSON string; the caller writes the surrounding quotes.
std::string EscapeJson(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  // The unsigned type matters: as a signed char, a UTF-8 byte from 0x80 up would be negative, pass
  // the test for values below 0x20 and be broken into a false escape.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      // Also <, > and &: the JSON stays inert if some page ever inlines it.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Cuts the time of day off in UTC, so the server's time zone has no effect: 86399 gives 1970-01-01
// and 86400 gives 1970-01-02.
std::string DateText(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  // gmtime_r writes into the local struct, where plain gmtime would use a buffer shared between
  // calls.
  gmtime_r(&t, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

// Empty unless the row is both verified and has a replay id, so an id on an unverified row is not
// linked.
std::string ReplayUrl(const TTableRow& row) {
  return row.Verified && !row.Replay.empty() ? "/verify/replay/" + row.Replay : std::string();
}

// The style sheet marks the first three rows by their place in the table, not by their rank, so
// those marks fit the ranks only when the rows come sorted.
std::string TableHtml(const std::vector<TTableRow>& rows, TTableView view) {
  std::string page = kHead;
  // Both placeholders are filled before any row is appended, so a player named "@VIEWS@" stays
  // plain text. The lengths 10 and 7 are those of the markers, and kHead must keep both: without
  // one, find returns npos and replace throws.
  page.replace(page.find("@SUBTITLE@"), 10, Subtitle(view));
  page.replace(page.find("@VIEWS@"), 7, ViewLink(view));
  // A size estimate to save reallocations, 20200 further bytes for 100 rows; longer rows still
  // fit, as the string grows.
  page.reserve(page.size() + rows.size() * 200 + 200);
  for (const TTableRow& row : rows) {
    page += "<tr><td class=\"rank\">" + std::to_string(row.Rank) + "</td><td class=\"name\">" + EscapeHtml(row.Name) +
            "</td><td class=\"player\">" + EscapeHtml(row.Player) + "</td><td class=\"score\">" +
            std::to_string(row.Score) + "</td><td class=\"date\">" + DateText(row.CreatedAt) + "</td><td class=\"verified\">" +
            (row.Verified ? "<a href=\"" + EscapeHtml(ReplayUrl(row)) + "\" title=\"verified by a replay: download it\">&#10003; replay</a>"
                          : std::string()) +
            "</td></tr>\n";
  }
  // The single cell spans the six columns of the head, so a column added there changes this number
  // too.
  if (rows.empty()) page += "<tr><td class=\"empty\" colspan=\"6\">No scores yet.</td></tr>\n";
  page += kTail;
  return page;
}

// The view changes nothing in the output, which depends on the rows alone; no rows give an empty
// entries array.
std::string TableJson(const std::vector<TTableRow>& rows, TTableView) {
  std::string json = "{\"entries\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TTableRow& row = rows[i];
    // The comma goes before every entry but the first, which leaves none trailing before the
    // closing bracket.
    if (i > 0) json += ',';
    json += "{\"rank\":" + std::to_string(row.Rank) + ",\"name\":\"" + EscapeJson(row.Name) + "\",\"player\":\"" +
            EscapeJson(row.Player) + "\",\"score\":" + std::to_string(row.Score) + ",\"date\":\"" +
            DateText(row.CreatedAt) + "\",\"verified\":" + (row.Verified ? "true" : "false") + ",\"replay\":" +
            (row.Verified ? "\"" + EscapeJson(ReplayUrl(row)) + "\"" : std::string("null")) + "}";
  }
  json += "]}\n";
  return json;
}

}  // namespace quenrax::scores
