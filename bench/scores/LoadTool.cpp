// quenrax-scores-load: drives a score server on this machine the way many games would, each
// client doing version query + score request pairs on fresh connections, and reports the
// accepted submissions per second and latency percentiles. Bounded in pairs and in time;
// refuses any address that is not loopback.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/ScoreSubmission.h"
#include "online/TextCodec.h"

using namespace quenrax;
using TClock = std::chrono::steady_clock;

namespace {

// Measures a score server by keeping several clients busy at once. main reads the options, turns
// away a URL that fails IsLoopback, and then runs one of two modes: RunPage when a page count was
// given, RunPairs otherwise. In RunPairs the threads draw pair numbers from one shared counter,
// time their requests in lists of their own and merge those under a mutex when they finish. Both
// modes end in Report, and their result is the exit code.
const char* kUsage =
    "usage: quenrax-scores-load --url http://127.0.0.1:PORT --key KEY [options]\n"
    "  --clients N       concurrent clients (default 64)\n"
    "  --pairs N         version + score pairs in all (default 20000)\n"
    "  --max-seconds S   stop starting pairs after S seconds (default 60)\n"
    "  --page N          instead: N sequential requests of the table page on one connection\n";

struct TOptions {
  std::string Url, Key;
  int Clients = 64;
  long Pairs = 20000;
  double MaxSeconds = 60;
  long PageRequests = 0;
};

struct TLatencies {
  std::vector<double> Version, Score, Pair;
};

// A prefix counts only at position 0. The empty default URL matches none, so a run without --url
// is refused here too.
bool IsLoopback(const std::string& url) {
  for (const char* prefix : {"http://127.", "http://localhost:", "http://[::1]:"})
    if (url.rfind(prefix, 0) == 0) return true;
  return false;
}

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy, so sorting leaves the caller's list in its order. With 4 values, p 50 gives index
// 2, the third smallest; p 100 would give index 4 and is held to the last, 3.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, std::size_t(p / 100.0 * double(values.size())));
  return values[index];
}

void Report(const char* what, const std::vector<double>& ms) {
  std::printf("%s_ms p50=%.2f p99=%.2f max=%.2f\n", what, Percentile(ms, 50), Percentile(ms, 99),
              ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

// One GET on a fresh connection, as the game makes it; empty on failure.
std::string Get(const std::string& url, const std::string& target, int& status) {
  httplib::Client client(url);
  // In seconds. A server that goes silent ends in a failed request rather than a client that waits
  // for ever.
  client.set_connection_timeout(5);
  client.set_tcp_nodelay(true);
  client.set_read_timeout(10);
  auto result = client.Get(target.c_str());
  // Status 0 means that no HTTP answer came at all, which keeps it apart from a refusal, counted
  // from 400 up.
  status = result ? result->status : 0;
  return result ? result->body : std::string();
}

int RunPairs(const TOptions& options) {
  std::atomic<long> next{0}, accepted{0}, refused{0}, failed{0};
  TLatencies all;
  std::mutex allMutex;
  const auto start = TClock::now();
  const auto deadline = start + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(options.MaxSeconds));
  auto client = [&](int id) {
    TLatencies mine;
    // Each number goes to one client only. The deadline is checked before a pair starts, so a pair
    // already under way is finished and the run can last a little longer than MaxSeconds.
    for (long n = next++; n < options.Pairs && TClock::now() < deadline; n = next++) {
      int status = 0;
      const auto t0 = TClock::now();
      const std::string reply = Get(options.Url, "/cgi/version.pl?version&prg=Quenrax", status);
      const auto t1 = TClock::now();
      // Without a good version reply there is no token to build the score request from, so the
      // pair ends here and adds no latencies.
      if (reply.compare(0, 2, "OK") != 0) {
        ++failed;
        continue;
      }
      // The pair number keeps the first text distinct within a run, while the score wraps: pair
      // 100001 sends 1.
      const std::string payload = ScorePayload("load" + std::to_string(n), std::int32_t(n % 100000), options.Key,
                                               TokenFromReply(reply), "client" + std::to_string(id));
      const std::string answer =
          Get(options.Url, "/cgi/version.pl?hs&prg=Quenrax&inf=" + UrlEncode(EncodeText(payload)), status);
      const auto t2 = TClock::now();
      // The body decides first, the status second: a 403 is refused, but a 200 with some other
      // text is failed, as is a request without an answer.
      if (answer.rfind("OK|stored", 0) == 0) ++accepted;
      else if (status >= 400) ++refused;
      else ++failed;
      // Refused and failed score requests are timed as well. The score time starts at t1 and so
      // includes building and encoding the payload.
      mine.Version.push_back(Ms(t1 - t0));
      mine.Score.push_back(Ms(t2 - t1));
      mine.Pair.push_back(Ms(t2 - t0));
    }
    // Taken once per client, after its last pair, so that waiting for the lock never enters a
    // measured time.
    std::lock_guard lock(allMutex);
    for (auto [from, to] : {std::pair{&mine.Version, &all.Version}, {&mine.Score, &all.Score}, {&mine.Pair, &all.Pair}})
      to->insert(to->end(), from->begin(), from->end());
  };
  std::vector<std::thread> clients;
  for (int i = 0; i < options.Clients; ++i) clients.emplace_back(client, i);
  // The threads use this function's locals by reference, so they must end before it returns. After
  // the joins the lists can be read without the lock.
  for (auto& t : clients) t.join();
  const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
  std::printf("clients=%d pairs=%zu accepted=%ld refused=%ld failed=%ld seconds=%.2f submissions_per_s=%.0f\n",
              options.Clients, all.Pair.size() + std::size_t(failed.load()), accepted.load(), refused.load(),
              failed.load(), seconds, double(accepted.load()) / seconds);
  Report("version", all.Version);
  Report("score", all.Score);
  Report("pair", all.Pair);
  // Running into the deadline is not an error: fewer pairs with none refused or failed still give
  // 0.
  return failed == 0 && refused == 0 ? 0 : 1;
}

// Reuses one client with keep-alive, so later requests can do without the connection cost that Get
// pays each time. The first failure ends the run with 1 and no latency report.
int RunPage(const TOptions& options) {
  httplib::Client client(options.Url);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  std::vector<double> ms;
  std::size_t bytes = 0;
  for (long i = 0; i < options.PageRequests; ++i) {
    const auto t0 = TClock::now();
    auto result = client.Get("/cgi/version.pl?prg=Quenrax&show&type=0");
    ms.push_back(Ms(TClock::now() - t0));
    if (!result || result->status != 200) {
      std::fprintf(stderr, "quenrax-scores-load: the page request failed\n");
      return 1;
    }
    bytes = result->body.size();
  }
  std::printf("page_requests=%ld page_bytes=%zu\n", options.PageRequests, bytes);
  Report("page", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--url") options.Url = value;
    else if (arg == "--key") options.Key = value;
    else if (arg == "--clients") options.Clients = std::max(1, std::atoi(value.c_str()));
    else if (arg == "--pairs") options.Pairs = std::max(1L, std::atol(value.c_str()));
    else if (arg == "--max-seconds") options.MaxSeconds = std::min(60.0, std::max(1.0, std::atof(value.c_str())));
    else if (arg == "--page") options.PageRequests = std::max(1L, std::atol(value.c_str()));
    else { std::fputs(kUsage, stderr); return 2; }
  }
  if (!IsLoopback(options.Url)) {
    std::fprintf(stderr, "quenrax-scores-load: only a server on this machine (loopback) may be loaded\n%s", kUsage);
    return 2;
  }
  // Comes before the key check because the page requests need no key.
  if (options.PageRequests > 0) return RunPage(options);
  if (options.Key.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return RunPairs(options);
}
