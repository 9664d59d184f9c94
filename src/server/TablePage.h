// The online table as a page for the browser and as JSON. Every stored text is escaped here.
#pragma once
#include <string>
#include <vector>

#include "server/ScoreStore.h"

namespace quenrax::scores {

inline constexpr int kTableRows = 100;

// A complete HTML5 page: inline style only, no script, no external resource. Verified entries
// carry a mark that links their recording.
std::string TableHtml(const std::vector<TTableRow>& rows, TTableView view = TTableView::All);
// {"entries":[{"rank":1,"name":"..","player":"..","score":1,"date":"YYYY-MM-DD","verified":true,
// "replay":"/verify/replay/ID"},..]}; replay is null for an entry no replay verified.
std::string TableJson(const std::vector<TTableRow>& rows, TTableView view = TTableView::All);
// Where a verified entry's recording downloads, relative to the server.
std::string ReplayUrl(const TTableRow& row);

std::string EscapeHtml(const std::string& text);
std::string EscapeJson(const std::string& text);
// "YYYY-MM-DD" in UTC.
std::string DateText(std::int64_t unixSeconds);

}  // namespace quenrax::scores
