/*
 * Parses the operator's command line, opens the score store and carries out one command on it.
 * RunAdmin takes the options standing before the command, keeps the rest as words and hands them
 * to Run, which matches the command's name together with its word count. Status 0 means done, 1
 * that the store failed or held no such entry or ban, and 2 that the command line was wrong.
 */
#include "server/Admin.h"

#include <cstdio>
#include <string>
#include <vector>

#include "server/ScoreStore.h"
#include "server/TablePage.h"

namespace quenrax::scores {

namespace {

const char* kUsage =
    "usage: quenrax-scores admin [--db PATH|URI] COMMAND\n"
    "  list [verified|unverified]     the best 100 entries: id, score, name, player, address, verified\n"
    "  remove ID                      removes an entry and its recording\n"
    "  ban name NAME | ban address ADDRESS\n"
    "                                 refuses that name's or address's scores, sessions and uploads\n"
    "  unban name NAME | unban address ADDRESS\n"
    "  bans                           lists the bans\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool IsKind(const std::string& kind) { return kind == "name" || kind == "address"; }

int List(TScoreStore& store, const std::string& viewName) {
  const TTableView view = viewName == "verified"     ? TTableView::Verified
                          : viewName == "unverified" ? TTableView::Unverified
                                                     : TTableView::All;
  // An entry without an address prints "-", so each line keeps its six tab-separated fields.
  for (const TTableRow& row : store.BestEntries(kTableRows, view))
    std::printf("%lld\t%d\t%s\t%s\t%s\t%s\n", static_cast<long long>(row.Id), row.Score, row.Name.c_str(),
                row.Player.c_str(), row.Address.empty() ? "-" : row.Address.c_str(), row.Verified ? "verified" : "-");
  return 0;
}

// Needs at least one word, which RunAdmin checks first. A known command with the wrong number of
// words matches no branch and ends in Usage.
int Run(TScoreStore& store, const std::vector<std::string>& words) {
  const std::string& command = words[0];
  if (command == "list" && words.size() <= 2) return List(store, words.size() == 2 ? words[1] : "");
  if (command == "bans" && words.size() == 1) {
    for (const TBan& ban : store.Bans()) std::printf("%s\t%s\n", ban.Kind.c_str(), ban.Value.c_str());
    return 0;
  }
  if (command == "remove" && words.size() == 2) {
    long long id = 0;
    try {
      // stoll throws both for text that is no number and for one too large for a long long; either
      // way the answer is the usage text.
      id = std::stoll(words[1]);
    } catch (const std::exception&) {
      return Usage();
    }
    if (store.RemoveEntry(id)) return 0;
    std::fprintf(stderr, "quenrax-scores admin: no entry %lld\n", id);
    return 1;
  }
  if ((command == "ban" || command == "unban") && words.size() == 3 && IsKind(words[1]) && !words[2].empty()) {
    const TBan ban{words[1], words[2]};
    if (command == "ban") {
      store.Ban(ban);
      return 0;
    }
    if (store.Unban(ban)) return 0;
    std::fprintf(stderr, "quenrax-scores admin: no such ban\n");
    return 1;
  }
  return Usage();
}

}  // namespace

int RunAdmin(int argc, char** argv) {
  std::string database = "scores.sqlite";
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options count only before the first word, so "ban name --db" bans the name "--db" instead of
    // reading an option.
    if (words.empty() && arg == "--db" && i + 1 < argc) database = argv[++i];
    else if (words.empty() && arg.rfind("--db=", 0) == 0) database = arg.substr(5);
    else if (words.empty() && (arg == "--help" || arg == "-h")) { std::fputs(kUsage, stdout); return 0; }
    else words.push_back(arg);
  }
  if (words.empty()) return Usage();
  try {
    const std::unique_ptr<TScoreStore> store = OpenStore(database, {});
    return Run(*store, words);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax-scores admin: %s\n", e.what());
    return 1;
  }
}

}  // namespace quenrax::scores
