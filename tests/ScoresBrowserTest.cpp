// The online table page in a real browser: headless chromium renders it, the test reads the
// rendered DOM back and keeps a screenshot.
#include <gtest/gtest.h>

#include <regex>

#include "ScoresFixture.h"

using namespace scores_test;

namespace {

std::string Chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (fs::exists(path)) return path;
  return {};
}

// Runs headless chromium on `url` with `what` (--dump-dom, --screenshot=...); its standard output.
std::string RunChromium(const std::string& chromium, const fs::path& profile, const std::string& what,
                        const std::string& url, const std::string& size = "1280,900") {
  const std::string command = chromium + " --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars"
                              " --user-data-dir=" + profile.string() + " --window-size=" + size + " " + what + " '" +
                              url + "' 2>/dev/null";
  return CommandOutput(command);
}

std::vector<std::string> Cells(const std::string& dom, const std::string& cls) {
  std::vector<std::string> cells;
  const std::regex cell("<td class=\"" + cls + "\">([^<]*)</td>");
  for (std::sregex_iterator it(dom.begin(), dom.end(), cell), end; it != end; ++it) cells.push_back((*it)[1]);
  return cells;
}

}  // namespace

TEST(ScoresBrowser, ChromiumShowsTheRowsInOrderAndNamesAsText) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  TTempDir dir("scores-browser");
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string()}, dir.Path / "server.log");
  const std::string url = server.Url();
  // Entered in this order; "Tie, later" has the score of "Tie, first" and must follow it.
  const std::vector<std::pair<std::string, int>> entries = {
      {"Tie, first", 3000}, {"<script>", 9000}, {"<svg onload=document.title=7>", 5000},
      {"Tie, later", 3000}, {"Ace & \"Co\"", 12000}, {"\xC0\xED\xFF", 100}};  // cp1251 for "Аня"
  for (const auto& [name, score] : entries) ASSERT_EQ(Submit(url, FetchToken(url), name, score, "Pl").Status, 200);

  const std::string page = url + "/cgi/version.pl?prg=Quenrax&show&type=0";
  const std::string dom = RunChromium(chromium, dir.Path / "profile", "--dump-dom", page);
  ASSERT_NE(dom.find("</html>"), std::string::npos) << "chromium printed no page:\n" << dom;
  // The DOM holds the names as text (serialised escaped again), in rank order.
  const std::vector<std::string> expected = {"Ace &amp; \"Co\"", "&lt;script&gt;", "&lt;svg onload=document.title=7&gt;",
                                             "Tie, first", "Tie, later", "Аня"};
  EXPECT_EQ(Cells(dom, "name"), expected) << dom;
  EXPECT_EQ(Cells(dom, "rank"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Cells(dom, "score"), (std::vector<std::string>{"12000", "9000", "5000", "3000", "3000", "100"}));
  // No script ran: no element came from a name, and the title is untouched.
  EXPECT_EQ(dom.find("<svg"), std::string::npos);
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_NE(dom.find("<title>Quenrax - online high scores</title>"), std::string::npos);

  const fs::path shots = kBuild / "test-output";
  fs::create_directories(shots);
  const fs::path shot = shots / "online-scores.png";
  fs::remove(shot);
  RunChromium(chromium, dir.Path / "profile", "--screenshot=" + shot.string(), page);
  ASSERT_TRUE(fs::exists(shot)) << "no screenshot at " << shot;
  EXPECT_EQ(ReadFile(shot).substr(1, 3), "PNG");
}
