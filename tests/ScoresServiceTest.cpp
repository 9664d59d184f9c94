// The score service in the test's own process, on a real SQLite file: what needs a clock the
// test sets, and how requests are read. Start-up, signals and the network are the real
// binary's tests (ScoresServerTest).
#include <gtest/gtest.h>

#include "ScoresFixture.h"
#include "server/ScoreService.h"

using namespace scores_test;
using namespace quenrax::scores;

namespace {

// The store's clock captures this, so the object has to stay where it was built; its unique_ptr
// members and declared destructor already rule out copying and moving.
class TInProcess {
 public:
  explicit TInProcess(const fs::path& db) : Log(std::tmpfile()) {
    TStoreOptions storeOptions;
    storeOptions.Now = [this] { return Now; };
    Store = OpenStore(db.string(), storeOptions);
    Options.Key = kKey;
    Options.RateLimit = 0;
    Service = std::make_unique<TScoreService>(Options, *Store, Log);
  }
  ~TInProcess() { std::fclose(Log); }

  THttpResponse Get(const std::string& target) {
    THttpRequest request = THttpRequest::ForTarget(target);
    request.Peer = "127.0.0.1";
    return Service->Handle(request);
  }
  std::string Token() { return quenrax::TokenFromReply(Get("/cgi/version.pl?version&prg=Quenrax").Body); }
  // The payload is encoded as text first and URL-escaped last, because reading the target undoes
  // the URL layer first. Score 10 and player T are fixed; tests vary the token and the name.
  THttpResponse Submit(const std::string& token, const std::string& name) {
    return Get("/cgi/version.pl?hs&prg=Quenrax&inf=" +
               quenrax::UrlEncode(quenrax::EncodeText(quenrax::ScorePayload(name, 10, kKey, token, "T"))));
  }

  std::int64_t Now = 1'700'000'000;

 private:
  std::FILE* Log;
  TServerOptions Options;
  std::unique_ptr<TScoreStore> Store;
  // Declared after Store, to which it is given a reference, so it is destroyed first.
  std::unique_ptr<TScoreService> Service;
};

}  // namespace

TEST(ScoresService, ATokenIsGoodForItsLifetimeByTheStoresClock) {
  TTempDir dir("scores-service-clock");
  TInProcess service(dir.Path / "scores.sqlite");
  // Both tokens are issued at 1700000000. The first is used one second before the lifetime ends,
  // the second one second after it, so the exact last second is not tried.
  const std::string early = service.Token(), late = service.Token();
  service.Now += kTokenLifetimeSeconds - 1;
  EXPECT_EQ(service.Submit(early, "InTime").Status, 200);
  service.Now += 2;
  const THttpResponse expired = service.Submit(late, "TooLate");
  EXPECT_EQ(expired.Status, 403);
  EXPECT_EQ(expired.Body, "ERR|token expired|\n");
  EXPECT_EQ(service.Get("/cgi/version.pl?prg=Quenrax&show&type=0&format=json").Body.find("TooLate"),
            std::string::npos);
}

TEST(ScoresService, RequestTargetsAreReadAsTheGameAndBrowsersWriteThem) {
  struct TCase {
    const char* Target;
    const char* Path;
    TNameValues Params;
  };
  // Parameters are split at the first equals sign, so a=b=c gives b=c. Duplicates stay in order,
  // the empty part in && is dropped, a missing name is kept as empty, and the malformed %zz is
  // left as written.
  const std::vector<TCase> cases = {
      {"/cgi/version.pl?version&prg=Quenrax", "/cgi/version.pl", {{"version", ""}, {"prg", "Quenrax"}}},
      {"/a%20b?x=1+2&y=%41%4a&z=%zz", "/a b", {{"x", "1 2"}, {"y", "AJ"}, {"z", "%zz"}}},
      {"/p?inf=A&inf=B&&=v", "/p", {{"inf", "A"}, {"inf", "B"}, {"", "v"}}},
      {"/health", "/health", {}},
      {"/q?a=b=c", "/q", {{"a", "b=c"}}},
  };
  for (const TCase& c : cases) {
    const THttpRequest request = THttpRequest::ForTarget(c.Target);
    EXPECT_EQ(request.Path, c.Path) << c.Target;
    EXPECT_EQ(request.Params, c.Params) << c.Target;
  }
  EXPECT_EQ(THttpRequest::ForTarget("/p?inf=A&inf=B").ParamCount("inf"), 2u);
}
