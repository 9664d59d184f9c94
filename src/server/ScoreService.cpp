#include "server/ScoreService.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>

#include "server/TablePage.h"
#include "server/Token.h"

namespace quenrax::scores {

namespace {

const char* kScriptPath = "/cgi/version.pl";
const char* kProgram = "Quenrax";
const char* kText = "text/plain; charset=utf-8";

// What the log line says about the request being served on this thread. A request that
// never reaches the handlers (a malformed one) leaves it empty.
struct TRequestNote {
  bool Started = false;
  std::chrono::steady_clock::time_point Start;
  std::string Kind = "-";
  std::string Outcome;
};
thread_local TRequestNote Current;

void Reply(httplib::Response& res, int status, const std::string& body, const std::string& outcome) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body, kText);
  Current.Outcome = outcome;
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  Reply(res, status, "ERR|" + reason + "|\n", "refused: " + reason);
}

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", int(millis));
  return text;
}

// Log fields come partly from the client: keep each on one line and printable.
std::string Printable(const std::string& text, std::size_t limit = 200) {
  std::string out;
  for (unsigned char c : text.substr(0, limit)) out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
  return out;
}

std::string StatusReason(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request too large";
    case 414: return "request too large";
    default: return "HTTP status " + std::to_string(status);
  }
}

const char* StoreReason(TStoreResult result) {
  switch (result) {
    case TStoreResult::UnknownToken: return "unknown token";
    case TStoreResult::ExpiredToken: return "token expired";
    case TStoreResult::UsedToken: return "token already used";
    case TStoreResult::Stored: break;
  }
  return "stored";
}

}  // namespace

TScoreService::TScoreService(const TServerOptions& options, TScoreStore& store, std::FILE* log)
    : Options(options), Store(store), Limiter(options.RateLimit), LogFile(log) {}

void TScoreService::Install(httplib::Server& server) {
  const std::size_t threads = std::size_t(ThreadCount(Options));
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_read_timeout(Options.ReadTimeoutSeconds, 0);
  server.set_write_timeout(Options.ReadTimeoutSeconds, 0);
  // One request per connection: the game opens a new one for each, the page loads nothing
  // else, and a connection left open would hold one of the few threads.
  server.set_keep_alive_max_count(1);
  server.set_payload_max_length(Options.MaxRequestBytes);
  server.set_tcp_nodelay(true);  // replies go out in two writes: no waiting for the first one's ACK

  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    Current = TRequestNote{};
    Current.Started = true;
    Current.Start = std::chrono::steady_clock::now();
    if (req.target.size() > Options.MaxRequestBytes) {
      Refuse(res, 414, "request too large");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!Limiter.Allow(ClientAddress(req))) {
      res.set_header("Retry-After", "60");
      Refuse(res, 429, "too many requests");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(kScriptPath, [this](const httplib::Request& req, httplib::Response& res) { Script(req, res); });
  server.Get("/health", [this](const httplib::Request&, httplib::Response& res) { Health(res); });
  // Statuses the library sets itself (404, 400 for a malformed request, 414) get a reason too.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content("ERR|" + StatusReason(res.status) + "|\n", kText);
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Refuse(res, 500, "internal error");
      Current.Outcome += std::string(" (") + Printable(e.what()) + ")";
    } catch (...) {
      Refuse(res, 500, "internal error");
    }
  });
  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) { Log(req, res); });
}

int TScoreService::Bind(httplib::Server& server, const std::string& host, int port) {
  // The library listens with a queue of 5; connections past it are dropped and retried by the
  // client a second later. Widen the queue on the socket it binds.
  static constexpr int kListenQueue = 1024;
  int bound = -1;
  bool binding = true;
  server.set_socket_options([&bound, &binding](socket_t sock) {
    httplib::default_socket_options(sock);
    if (binding) bound = sock;
  });
  const int result = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
  binding = false;
  server.set_socket_options(httplib::default_socket_options);
  if (result > 0 && bound >= 0) ::listen(bound, kListenQueue);
  return result;
}

void TScoreService::Script(const httplib::Request& req, httplib::Response& res) {
  if (req.get_param_value("prg") != kProgram) return Refuse(res, 404, "unknown program");
  try {
    if (req.has_param("version")) {
      Current.Kind = "version";
      VersionQuery(res);
    } else if (req.has_param("hs")) {
      Current.Kind = "hs";
      ScoreRequest(req, res);
    } else if (req.has_param("show")) {
      Current.Kind = "show";
      Table(req, res);
    } else {
      Refuse(res, 400, "unknown request");
    }
  } catch (const TStoreUnavailable& e) {
    Refuse(res, 503, "database unavailable, try again");
    Current.Outcome += std::string(" (") + Printable(e.what()) + ")";
  }
}

void TScoreService::VersionQuery(httplib::Response& res) {
  const std::string token = NewToken();
  Store.GrantToken(token);
  Reply(res, 200,
        std::string("OK|") + kProtocolVersion + "|" + Options.VersionText + "|" + std::to_string(kTokenLifetimeSeconds) +
            "|" + token + "|",
        "token granted");
}

void TScoreService::ScoreRequest(const httplib::Request& req, httplib::Response& res) {
  if (req.get_param_value_count("inf") != 1)
    return Refuse(res, 400, req.has_param("inf") ? "more than one inf" : "missing inf");
  TSubmission submission;
  TRefusal refusal;
  if (!ParseSubmission(req.get_param_value("inf"), Options.Key, submission, refusal))
    return Refuse(res, refusal.Status, refusal.Reason);
  const TStoreResult result = Store.StoreEntry(submission.Token, submission.Entry);
  if (result != TStoreResult::Stored) return Refuse(res, 403, StoreReason(result));
  Reply(res, 200, "OK|stored|\n", "stored score " + std::to_string(submission.Entry.Score));
}

void TScoreService::Table(const httplib::Request& req, httplib::Response& res) {
  if (req.has_param("type") && req.get_param_value("type") != "0") return Refuse(res, 404, "unknown table type");
  const std::string format = req.get_param_value("format");
  if (!format.empty() && format != "json" && format != "html") return Refuse(res, 400, "unknown format");
  const std::vector<TTableRow> rows = Store.BestEntries(kTableRows);
  res.status = 200;
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Content-Type-Options", "nosniff");
  if (format == "json") {
    res.set_content(TableJson(rows), "application/json");
  } else {
    // Nothing on the page may run or load: what escaping keeps out, this forbids again.
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_content(TableHtml(rows), "text/html; charset=utf-8");
  }
  Current.Outcome = std::to_string(rows.size()) + " rows";
}

void TScoreService::Health(httplib::Response& res) {
  Current.Kind = "health";
  if (Store.Ping()) Reply(res, 200, "ok\n", "ok");
  else Reply(res, 503, "unavailable\n", "database unavailable");
}

std::string TScoreService::ClientAddress(const httplib::Request& req) const {
  if (Options.TrustProxy && req.has_header("X-Forwarded-For")) {
    // The proxy appends the address it saw: the last entry is the one it vouches for.
    std::string chain = req.get_header_value("X-Forwarded-For");
    const auto comma = chain.rfind(',');
    if (comma != std::string::npos) chain = chain.substr(comma + 1);
    const auto first = chain.find_first_not_of(' ');
    return first == std::string::npos ? req.remote_addr : chain.substr(first);
  }
  return req.remote_addr.empty() ? "-" : req.remote_addr;
}

// One line: time, client, method, path (never the query: inf carries the key), kind, status,
// duration, outcome.
void TScoreService::Log(const httplib::Request& req, const httplib::Response& res) {
  std::string duration = "-";
  if (Current.Started) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Current.Start).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.2fms", ms);
    duration = text;
  }
  const std::string line = TimeStamp() + " " + Printable(ClientAddress(req), 64) + " " +
                           Printable(req.method.empty() ? "-" : req.method, 16) + " " +
                           Printable(req.path.empty() ? "-" : req.path, 64) + " " + Current.Kind + " " +
                           std::to_string(res.status) + " " + duration +
                           (Current.Outcome.empty() ? "" : " " + Current.Outcome) + "\n";
  Current = TRequestNote{};
  std::lock_guard lock(LogMutex);
  std::fwrite(line.data(), 1, line.size(), LogFile);
  std::fflush(LogFile);
}

void TScoreService::Announce(const std::string& line) {
  const std::string text = TimeStamp() + " " + line + "\n";
  std::lock_guard lock(LogMutex);
  std::fwrite(text.data(), 1, text.size(), LogFile);
  std::fflush(LogFile);
}

}  // namespace quenrax::scores
