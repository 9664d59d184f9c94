#include "server/PostgresStore.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "server/Schema.h"

namespace quenrax::scores {

namespace {

// Any number, the same in every server: serialises schema migrations at start.
constexpr long long kMigrationLock = 0x51656e7261785363LL;
constexpr int kGrantsBetweenPurges = 1000;

// The connection broke under a statement: the caller may retry on a fresh one.
struct TConnectionLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void IgnoreNotice(void*, const char*) {}

// A database that stops answering (a frozen process, a cut network) cannot enforce its own
// statement_timeout: the client gives up after this long and drops the connection.
constexpr int kStatementMs = 4000;
constexpr int kHealthStatementMs = 2000;
constexpr auto kAcquireWait = std::chrono::seconds(2);

using TResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Waits for the answer until `deadline`; false when it passed or the connection broke.
bool AwaitInput(PGconn* conn, std::chrono::steady_clock::time_point deadline) {
  while (PQisBusy(conn)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{PQsocket(conn), POLLIN, 0};
    if (poll(&wait, 1, int(left.count())) < 0 && errno != EINTR) return false;
    if (!PQconsumeInput(conn)) return false;
  }
  return true;
}

// Runs one statement with text parameters; throws unless it ends as `expected`. A statement
// past its time leaves the connection busy, so the pool drops it.
TResultPtr Run(PGconn* conn, const char* sql, const std::vector<std::string>& params = {},
               ExecStatusType expected = PGRES_TUPLES_OK, int timeoutMs = kStatementMs) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (!PQsendQueryParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
    throw TConnectionLost(std::string("PostgreSQL: ") + PQerrorMessage(conn));
  TResultPtr result(nullptr, &PQclear);
  for (;;) {
    if (!AwaitInput(conn, deadline)) {
      if (PQstatus(conn) != CONNECTION_OK) throw TConnectionLost(std::string("PostgreSQL: ") + PQerrorMessage(conn));
      throw TStoreUnavailable("PostgreSQL did not answer within " + std::to_string(timeoutMs) + " ms");
    }
    PGresult* next = PQgetResult(conn);
    if (!next) break;
    if (!result) result.reset(next);
    else PQclear(next);
  }
  if (result && PQresultStatus(result.get()) == expected) return result;
  const std::string reason = std::string("PostgreSQL: ") + PQerrorMessage(conn);
  if (PQstatus(conn) != CONNECTION_OK) throw TConnectionLost(reason);
  throw TStoreUnavailable(reason);
}

void Command(PGconn* conn, const char* sql, const std::vector<std::string>& params = {}) {
  Run(conn, sql, params, PGRES_COMMAND_OK);
}

// Connections made on demand up to a limit; a broken one is dropped, not returned.
class TPool {
 public:
  TPool(std::string uri, int limit) : Uri(std::move(uri)), Limit(limit) {}
  ~TPool() {
    for (PGconn* conn : Idle) PQfinish(conn);
  }

  PGconn* Acquire() {
    std::unique_lock lock(Mutex);
    if (!Available.wait_for(lock, kAcquireWait, [&] { return !Idle.empty() || Open < Limit; }))
      throw TStoreUnavailable("every PostgreSQL connection stayed busy");
    if (!Idle.empty()) {
      PGconn* conn = Idle.back();
      Idle.pop_back();
      return conn;
    }
    ++Open;
    lock.unlock();
    // A database that does not answer must not hold a request thread for long; the URI may
    // say otherwise, as its settings come after these.
    const char* keywords[] = {"connect_timeout", "options", "dbname", nullptr};
    const char* values[] = {"2", "-c statement_timeout=10000", Uri.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
      const std::string reason = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn);
      PQfinish(conn);
      Release(nullptr);
      throw TStoreUnavailable(reason);
    }
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    PQsetClientEncoding(conn, "UTF8");
    return conn;
  }

  // Gives a connection back; nullptr (or a broken one) frees its place instead.
  void Release(PGconn* conn) {
    {
      std::lock_guard lock(Mutex);
      if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        Idle.push_back(conn);
      } else {
        if (conn) PQfinish(conn);
        --Open;
      }
    }
    Available.notify_one();
  }

 private:
  const std::string Uri;
  const int Limit;
  std::mutex Mutex;
  std::condition_variable Available;
  std::vector<PGconn*> Idle;
  int Open = 0;
};

class TPostgresStore final : public TScoreStore {
 public:
  TPostgresStore(const std::string& uri, int connections) : Pool(uri, connections) {
    WithConnection([](PGconn* conn) { Migrate(conn); });
  }

  void GrantToken(const std::string& token) override {
    const bool purge = ++GrantsSincePurge % kGrantsBetweenPurges == 0;
    WithConnection([&](PGconn* conn) {
      if (purge) Command(conn, "DELETE FROM tokens WHERE expires_at < now() - interval '1 hour'");
      Command(conn, "INSERT INTO tokens (token, expires_at) VALUES ($1, now() + make_interval(secs => $2))",
              {token, std::to_string(kTokenLifetimeSeconds)});
    });
  }

  // One statement: the token's row lock makes a second use of the same token wait for the
  // first and then find it used.
  TStoreResult StoreEntry(const std::string& token, const TScoreEntry& entry) override {
    return WithConnection([&](PGconn* conn) {
      const TResultPtr stored = Run(conn,
          "WITH claimed AS ("
          "  UPDATE tokens SET used = true WHERE token = $1 AND NOT used AND expires_at > now() RETURNING token)"
          " INSERT INTO entries (name, player, score) SELECT $2, $3, $4 FROM claimed RETURNING id",
          {token, entry.Name, entry.Player, std::to_string(entry.Score)});
      if (PQntuples(stored.get()) == 1) return TStoreResult::Stored;
      const TResultPtr found = Run(conn, "SELECT used FROM tokens WHERE token = $1", {token});
      if (PQntuples(found.get()) == 0) return TStoreResult::UnknownToken;
      return PQgetvalue(found.get(), 0, 0)[0] == 't' ? TStoreResult::UsedToken : TStoreResult::ExpiredToken;
    });
  }

  std::vector<TTableRow> BestEntries(int count) override {
    return WithConnection([&](PGconn* conn) {
      const TResultPtr result = Run(conn,
          "SELECT name, player, score, extract(epoch FROM created_at)::bigint FROM entries"
          " ORDER BY score DESC, id LIMIT $1",
          {std::to_string(count)});
      std::vector<TTableRow> rows;
      for (int i = 0; i < PQntuples(result.get()); ++i)
        rows.push_back({i + 1, PQgetvalue(result.get(), i, 0), PQgetvalue(result.get(), i, 1),
                        std::int32_t(std::stol(PQgetvalue(result.get(), i, 2))),
                        std::stoll(PQgetvalue(result.get(), i, 3))});
      return rows;
    });
  }

  TStoreHealth Check(bool) override {
    try {
      WithConnection([](PGconn* conn) { Run(conn, "SELECT 1", {}, PGRES_TUPLES_OK, kHealthStatementMs); });
      return {};
    } catch (const TStoreUnavailable& e) {
      return {false, "database", e.what()};
    }
  }

 private:
  // Runs `work` on a pooled connection. A connection that broke (a restarted database) is
  // replaced and the work tried once more: each piece of work is one statement or one
  // transaction, so a retry never doubles an entry (a token used by the first try stays used).
  template <typename Work>
  auto WithConnection(Work work) -> decltype(work(nullptr)) {
    for (int attempt = 1;; ++attempt) {
      PGconn* conn = Pool.Acquire();
      try {
        if constexpr (std::is_void_v<decltype(work(conn))>) {
          work(conn);
          Pool.Release(conn);
          return;
        } else {
          auto result = work(conn);
          Pool.Release(conn);
          return result;
        }
      } catch (const TConnectionLost& lost) {
        Pool.Release(conn);
        if (attempt == 2) throw TStoreUnavailable(lost.what());
      } catch (...) {
        // A connection still waiting on its statement is dropped by Release, never waited on.
        const PGTransactionStatusType state = PQtransactionStatus(conn);
        if (state == PQTRANS_INTRANS || state == PQTRANS_INERROR) {
          try {
            Command(conn, "ROLLBACK");
          } catch (const std::exception&) {
          }
        }
        Pool.Release(conn);
        throw;
      }
    }
  }

  static int SchemaVersion(PGconn* conn) {
    const TResultPtr exists = Run(conn, "SELECT to_regclass('schema_version') IS NOT NULL");
    if (PQgetvalue(exists.get(), 0, 0)[0] != 't') return 0;
    const TResultPtr version = Run(conn, "SELECT version FROM schema_version");
    return PQntuples(version.get()) == 1 ? std::stoi(PQgetvalue(version.get(), 0, 0)) : 0;
  }

  static void Migrate(PGconn* conn) {
    const std::vector<TSchemaStep> steps = SchemaSteps(kPostgresSchema);
    Command(conn, "BEGIN");
    Run(conn, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kMigrationLock)});
    const int current = SchemaVersion(conn);
    if (current > int(steps.size()))
      throw TStoreUnavailable("the database's schema version " + std::to_string(current) +
                              " is newer than this server's " + std::to_string(steps.size()));
    for (const TSchemaStep& step : steps) {
      if (step.Version <= current) continue;
      TResultPtr result(PQexec(conn, step.Sql.c_str()), &PQclear);
      if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw TStoreUnavailable(std::string("PostgreSQL schema step ") + std::to_string(step.Version) + ": " +
                                PQerrorMessage(conn));
      Command(conn, "UPDATE schema_version SET version = $1", {std::to_string(step.Version)});
    }
    Command(conn, "COMMIT");
  }

  TPool Pool;
  std::atomic<unsigned> GrantsSincePurge{0};
};

}  // namespace

std::unique_ptr<TScoreStore> OpenPostgresStore(const std::string& uri, const TStoreOptions& options) {
  if (options.ReadOnly) throw TStoreUnavailable("--read-only is for an SQLite file");
  return std::make_unique<TPostgresStore>(uri, options.Connections);
}

}  // namespace quenrax::scores
