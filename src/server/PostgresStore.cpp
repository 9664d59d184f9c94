/*
 * Keeps scores, one-use tokens, game sessions, uploaded recordings with their verdicts, and bans
 * in PostgreSQL. Store methods hand their work to WithConnection, which borrows a pooled
 * connection, lets the work send statements through Run or Command, and then returns or drops the
 * connection. A verified score needs a session from CreateSession and an entry stored under a
 * granted token; StoreUpload ties the two together and queues the recording. ClaimJob then leases
 * it to a verifier, which renews the lease and ends with FinishJob. Queue state, limits and leases
 * live in the database, so several servers can share them.
 */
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
#include "server/Token.h"

namespace quenrax::scores {

namespace {

// Any number, the same in every server: serialises schema migrations at start.
constexpr long long kMigrationLock = 0x51656e7261785363LL;
// Serialises uploads, so the queue's bounds hold across servers.
constexpr long long kQueueLock = 0x51656e7261785175LL;
// Age at which CreateSession purges sessions that were never used. It has to stay above the one
// hour that CreateSession counts back over, or purged rows would drop out of an address's hourly
// total.
constexpr const char* kKeepSessions = "3 hours";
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
// Longest wait for a free place in the pool, before any time spent connecting or running a
// statement.
constexpr auto kAcquireWait = std::chrono::seconds(2);

using TResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Waits for the answer until `deadline`; false when it passed or the connection broke.
bool AwaitInput(PGconn* conn, std::chrono::steady_clock::time_point deadline) {
  while (PQisBusy(conn)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The cast cuts fractions, so a remainder under one millisecond counts as passed; poll is
    // never given a negative timeout, which would mean waiting forever.
    if (left.count() <= 0) return false;
    pollfd wait{PQsocket(conn), POLLIN, 0};
    // An interrupted poll is not a failure: the loop goes round and works out the remaining time
    // again, so signals cannot stretch the deadline.
    if (poll(&wait, 1, int(left.count())) < 0 && errno != EINTR) return false;
    if (!PQconsumeInput(conn)) return false;
  }
  return true;
}

// Runs one statement with text parameters; throws unless it ends as `expected`. A statement
// past its time leaves the connection busy, so the pool drops it.
TResultPtr Run(PGconn* conn, const char* sql, const std::vector<std::string>& params = {},
               ExecStatusType expected = PGRES_TUPLES_OK, int timeoutMs = kStatementMs) {
  // These pointers borrow from `params`, which outlives the call. Each value ends at its first
  // zero byte, so binary data must be encoded before it gets here.
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  // One deadline covers the whole statement, including any wait for a lock on the server, rather
  // than restarting with each piece of input.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (!PQsendQueryParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
    throw TConnectionLost(std::string("PostgreSQL: ") + PQerrorMessage(conn));
  TResultPtr result(nullptr, &PQclear);
  // libpq takes no new statement on a connection until PQgetResult has returned null, so the loop
  // drains everything and keeps just the first result.
  for (;;) {
    if (!AwaitInput(conn, deadline)) {
      // The two exceptions part ways in WithConnection: a lost connection is tried once more,
      // while a timeout goes straight to the caller. After a timeout the statement is still
      // active, which is how Release knows to close the connection.
      if (PQstatus(conn) != CONNECTION_OK) throw TConnectionLost(std::string("PostgreSQL: ") + PQerrorMessage(conn));
      throw TStoreUnavailable("PostgreSQL did not answer within " + std::to_string(timeoutMs) + " ms");
    }
    PGresult* next = PQgetResult(conn);
    if (!next) break;
    if (!result) result.reset(next);
    else PQclear(next);
  }
  // A SELECT or a statement with RETURNING ends as PGRES_TUPLES_OK even with no rows; a plain
  // INSERT, UPDATE, DELETE or BEGIN ends as PGRES_COMMAND_OK. Asking for the wrong one turns a
  // statement that succeeded into an exception.
  if (result && PQresultStatus(result.get()) == expected) return result;
  const std::string reason = std::string("PostgreSQL: ") + PQerrorMessage(conn);
  if (PQstatus(conn) != CONNECTION_OK) throw TConnectionLost(reason);
  throw TStoreUnavailable(reason);
}

// Recordings travel as hex text: every parameter here is text.
std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The unsigned type matters: a negative char would give a negative index after the shift. The
  // high half goes first, so the byte 175 becomes "af" (10, then 15).
  for (unsigned char b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// Reverses ToHex and reads what PostgreSQL's encode(..., 'hex') returns. It expects lower-case
// digits in pairs and checks neither: "4f" gives 4 * 16 + 15 = 79, and an odd last digit would be
// ignored.
std::string FromHex(const std::string& hex) {
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(value(hex[2 * i]) * 16 + value(hex[2 * i + 1]));
  return bytes;
}

// For statements that return no rows. One with RETURNING must go through Run, as its result status
// differs.
void Command(PGconn* conn, const char* sql, const std::vector<std::string>& params = {}) {
  Run(conn, sql, params, PGRES_COMMAND_OK);
}

// Connections made on demand up to a limit; a broken one is dropped, not returned.
class TPool {
 public:
  TPool(std::string uri, int limit) : Uri(std::move(uri)), Limit(limit) {}
  // Closes idle connections only, so every borrowed one must be back before the pool is destroyed.
  ~TPool() {
    for (PGconn* conn : Idle) PQfinish(conn);
  }

  // Lends a connection that the caller must pass to Release exactly once. An idle one is reused
  // first; a new one is opened only below the limit. It throws TStoreUnavailable when no place
  // frees up in time or the connection fails, and then the caller has nothing to release.
  PGconn* Acquire() {
    std::unique_lock lock(Mutex);
    if (!Available.wait_for(lock, kAcquireWait, [&] { return !Idle.empty() || Open < Limit; }))
      throw TStoreUnavailable("every PostgreSQL connection stayed busy");
    if (!Idle.empty()) {
      PGconn* conn = Idle.back();
      Idle.pop_back();
      return conn;
    }
    // The place is taken before the lock is dropped. Connecting can be slow and runs unlocked, yet
    // other threads already count this connection and cannot push the total past Limit.
    ++Open;
    lock.unlock();
    // A database that does not answer must not hold a request thread for long; the URI may
    // say otherwise, as its settings come after these.
    const char* keywords[] = {"connect_timeout", "options", "dbname", nullptr};
    const char* values[] = {"2", "-c statement_timeout=10000", Uri.c_str(), nullptr};
    // The final 1 makes libpq expand the dbname value as a connection string, which is what lets a
    // whole URI stand there.
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish frees it. Even a
      // failed attempt returns an object that has to be finished.
      const std::string reason = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn);
      PQfinish(conn);
      Release(nullptr);
      throw TStoreUnavailable(reason);
    }
    // Without this, libpq prints server notices to stderr.
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    PQsetClientEncoding(conn, "UTF8");
    return conn;
  }

  // Gives a connection back; nullptr (or a broken one) frees its place instead.
  void Release(PGconn* conn) {
    {
      std::lock_guard lock(Mutex);
      // Only a connection outside any transaction is reused. One with a statement running or a
      // transaction open would pass its locks and state on to the next borrower, so it is closed
      // and its place freed.
      if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        Idle.push_back(conn);
      } else {
        if (conn) PQfinish(conn);
        --Open;
      }
    }
    // Either branch makes room for one borrower, so waking one waiter is enough.
    Available.notify_one();
  }

 private:
  const std::string Uri;
  const int Limit;
  std::mutex Mutex;
  std::condition_variable Available;
  std::vector<PGconn*> Idle;
  // Connections that are idle, lent out or being opened, guarded by Mutex as Idle is. With Limit
  // 8, three idle and five lent, Open is 8 and the next three calls to Acquire are served from
  // Idle.
  int Open = 0;
};

class TPostgresStore final : public TScoreStore {
 public:
  // The schema is brought up to date before the store can be used; if that throws, no store is
  // created.
  TPostgresStore(const std::string& uri, int connections) : Pool(uri, connections) {
    WithConnection([](PGconn* conn) { Migrate(conn); });
  }

  void GrantToken(const std::string& token) override {
    // The atomic increment gives each thread its own number, so only the thread that reaches a
    // multiple of 1000 purges. Tokens stay an hour past their expiry, which lets StoreEntry still
    // answer ExpiredToken for a while instead of UnknownToken.
    const bool purge = ++GrantsSincePurge % kGrantsBetweenPurges == 0;
    WithConnection([&](PGconn* conn) {
      if (purge) Command(conn, "DELETE FROM tokens WHERE expires_at < now() - interval '1 hour'");
      Command(conn, "INSERT INTO tokens (token, expires_at) VALUES ($1, now() + make_interval(secs => $2))",
              {token, std::to_string(kTokenLifetimeSeconds)});
    });
  }

  // One statement: the token's row lock makes a second use of the same token wait for the
  // first and then find it used.
  TStoreResult StoreEntry(const std::string& token, const TScoreEntry& entry, const std::string& address) override {
    return WithConnection([&](PGconn* conn) {
      const TResultPtr banned = Run(conn,
          "SELECT 1 FROM bans WHERE (kind = 'name' AND value = $1) OR (kind = 'address' AND value = $2)",
          {entry.Name, address});
      if (PQntuples(banned.get()) > 0) return TStoreResult::Banned;
      // The insert selects from the claimed token, so no claim means no entry. Both changes are in
      // one statement: if the insert fails, the token stays unused.
      const TResultPtr stored = Run(conn,
          "WITH claimed AS ("
          "  UPDATE tokens SET used = true WHERE token = $1 AND NOT used AND expires_at > now() RETURNING token)"
          " INSERT INTO entries (name, player, score, token, address) SELECT $2, $3, $4, token, $5 FROM claimed"
          " RETURNING id",
          {token, entry.Name, entry.Player, std::to_string(entry.Score), address});
      if (PQntuples(stored.get()) == 1) return TStoreResult::Stored;
      // Nothing was stored, and this lookup only finds out why. A token that is both used and
      // expired is reported as used.
      const TResultPtr found = Run(conn, "SELECT used FROM tokens WHERE token = $1", {token});
      if (PQntuples(found.get()) == 0) return TStoreResult::UnknownToken;
      return PQgetvalue(found.get(), 0, 0)[0] == 't' ? TStoreResult::UsedToken : TStoreResult::ExpiredToken;
    });
  }

  std::vector<TTableRow> BestEntries(int count, TTableView view) override {
    return WithConnection([&](PGconn* conn) {
      // The second parameter is the view's number: 0 lists everything, 1 only verified entries, 2
      // only the rest. The left join keeps entries without an upload; their verdict is null, and
      // coalesce is needed there because a comparison with null would drop them from view 2. Equal
      // scores are ordered by id, lowest first.
      const TResultPtr result = Run(conn,
          "SELECT e.name, e.player, e.score, extract(epoch FROM e.created_at)::bigint,"
          " coalesce(u.verdict = 'verified', false), u.session, e.id, coalesce(e.address, '')"
          " FROM entries e LEFT JOIN uploads u ON u.entry = e.id"
          " WHERE $2 = 0 OR ($2 = 1 AND u.verdict = 'verified') OR ($2 = 2 AND coalesce(u.verdict, '') <> 'verified')"
          " ORDER BY e.score DESC, e.id LIMIT $1",
          {std::to_string(count), std::to_string(int(view))});
      std::vector<TTableRow> rows;
      for (int i = 0; i < PQntuples(result.get()); ++i) {
        const PGresult* r = result.get();
        TTableRow row;
        // Rank is the position in this view, so ties do not share one: two entries with 900 points
        // at the top get ranks 1 and 2.
        row.Rank = i + 1;
        row.Name = PQgetvalue(r, i, 0);
        row.Player = PQgetvalue(r, i, 1);
        row.Score = std::int32_t(std::stol(PQgetvalue(r, i, 2)));
        row.CreatedAt = std::stoll(PQgetvalue(r, i, 3));
        row.Verified = PQgetvalue(r, i, 4)[0] == 't';
        // The session id is filled in only for verified rows, matching VerifiedRecording, which
        // returns nothing for the others.
        if (row.Verified) row.Replay = PQgetvalue(r, i, 5);
        row.Id = std::stoll(PQgetvalue(r, i, 6));
        row.Address = PQgetvalue(r, i, 7);
        rows.push_back(std::move(row));
      }
      return rows;
    });
  }

  TSessionResult CreateSession(const std::string& id, std::uint32_t seed, const std::string& address,
                               std::int64_t stampMs, int perHour) override {
    const bool purge = ++SessionsSincePurge % kGrantsBetweenPurges == 0;
    return WithConnection([&](PGconn* conn) {
      if (purge)
        Command(conn, (std::string("DELETE FROM sessions WHERE NOT used AND stamp < now() - interval '") +
                       kKeepSessions + "'").c_str());
      // The ban and the hourly count are evaluated once in `allowed`, and the insert runs only if
      // both pass. With a limit of 60, an address with 59 sessions in the past hour gets another;
      // with 60 it does not. Used sessions count too. The window ends at the caller's stamp, not
      // at the database's clock.
      const TResultPtr result = Run(conn,
          "WITH allowed AS ("
          "  SELECT NOT EXISTS (SELECT 1 FROM bans WHERE kind = 'address' AND value = $3) AS unbanned,"
          "         (SELECT count(*) FROM sessions WHERE address = $3"
          "            AND stamp > to_timestamp($4 / 1000.0) - interval '1 hour') < $5 AS under),"
          " added AS (INSERT INTO sessions (id, seed, address, stamp)"
          "  SELECT $1, $2, $3, to_timestamp($4 / 1000.0) FROM allowed WHERE unbanned AND under RETURNING id)"
          " SELECT unbanned, (SELECT count(*) FROM added) FROM allowed",
          {id, std::to_string(seed), address, std::to_string(stampMs), std::to_string(perHour)});
      // The ban is looked at first, so a banned address gets that answer even when it is also over
      // its limit.
      if (PQgetvalue(result.get(), 0, 0)[0] != 't') return TSessionResult::Banned;
      return std::string(PQgetvalue(result.get(), 0, 1)) == "1" ? TSessionResult::Created
                                                                 : TSessionResult::AddressLimit;
    });
  }

  TUploadResult StoreUpload(const TUpload& upload, const TQueueLimits& limits) override {
    return WithConnection([&](PGconn* conn) {
      Command(conn, "BEGIN");
      const TUploadResult result = StoreUploadIn(conn, upload, limits);
      // A refusal has written nothing, but the rollback is still needed to release the queue lock
      // and the session's row lock. If StoreUploadIn throws, WithConnection does the rollback.
      Command(conn, result == TUploadResult::Queued ? "COMMIT" : "ROLLBACK");
      return result;
    });
  }

  std::optional<TVerdict> VerdictOf(const std::string& session) override {
    return WithConnection([&](PGconn* conn) -> std::optional<TVerdict> {
      // An upload still waiting for its verdict gives empty text and stage 0, which is different
      // from no value at all: that means the session has no upload.
      const TResultPtr found = Run(conn,
          "SELECT coalesce(verdict, ''), coalesce(reason, ''), coalesce(stage, 0) FROM uploads WHERE session = $1",
          {session});
      if (PQntuples(found.get()) == 0) return std::nullopt;
      return TVerdict{PQgetvalue(found.get(), 0, 0), PQgetvalue(found.get(), 0, 1),
                      std::atoi(PQgetvalue(found.get(), 0, 2))};
    });
  }

  std::optional<std::string> VerifiedRecording(const std::string& session) override {
    return WithConnection([&](PGconn* conn) -> std::optional<std::string> {
      const TResultPtr found = Run(conn,
          "SELECT encode(recording, 'hex') FROM uploads WHERE session = $1 AND verdict = 'verified'", {session});
      if (PQntuples(found.get()) == 0) return std::nullopt;
      return FromHex(PQgetvalue(found.get(), 0, 0));
    });
  }

  // SKIP LOCKED: verifiers claiming at once each take a different job, none waits on another's.
  std::optional<TJob> ClaimJob(int leaseSeconds) override {
    return WithConnection([&](PGconn* conn) -> std::optional<TJob> {
      TJob job;
      job.Lease = NewToken();
      // Takes the lowest id that is queued or whose lease has run out. The row lock ends with this
      // statement; from then on the lease keeps others away. With a 30 second lease and no
      // renewal, another verifier can claim the job after 30 seconds, and its claim overwrites the
      // lease value.
      const TResultPtr claimed = Run(conn,
          "WITH next AS (SELECT id FROM uploads WHERE state <> 'done' AND (state = 'queued' OR lease_until < now())"
          "              ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)"
          " UPDATE uploads u SET state = 'running', lease = $1, lease_until = now() + make_interval(secs => $2),"
          "   attempts = attempts + 1"
          " FROM next, sessions s, entries e WHERE u.id = next.id AND s.id = u.session AND e.id = u.entry"
          " RETURNING u.id, u.session, s.seed, (extract(epoch FROM s.stamp) * 1000)::bigint,"
          "   (extract(epoch FROM u.uploaded_at) * 1000)::bigint, u.frames, e.name, e.player, e.score,"
          "   encode(u.recording, 'hex')",
          {job.Lease, std::to_string(leaseSeconds)});
      if (PQntuples(claimed.get()) == 0) return std::nullopt;
      const PGresult* r = claimed.get();
      job.Id = std::stoll(PQgetvalue(r, 0, 0));
      job.Session = PQgetvalue(r, 0, 1);
      // Parsed as unsigned long long because a seed can reach 4294967295, which does not fit a
      // 32-bit long.
      job.Seed = std::uint32_t(std::stoull(PQgetvalue(r, 0, 2)));
      job.StampMs = std::stoll(PQgetvalue(r, 0, 3));
      job.UploadedMs = std::stoll(PQgetvalue(r, 0, 4));
      job.Frames = std::stoll(PQgetvalue(r, 0, 5));
      job.Entry = {PQgetvalue(r, 0, 6), PQgetvalue(r, 0, 7), std::int32_t(std::stol(PQgetvalue(r, 0, 8)))};
      job.Compressed = FromHex(PQgetvalue(r, 0, 9));
      return job;
    });
  }

  bool RenewLease(const TJob& job, int leaseSeconds) override {
    return WithConnection([&](PGconn* conn) {
      // The new end counts from now, not from the old end. A lease that has already run out can
      // still be renewed if nobody else claimed the job; false means it was finished or now
      // carries another lease, so this verifier no longer holds it.
      const TResultPtr renewed = Run(conn,
          "UPDATE uploads SET lease_until = now() + make_interval(secs => $1)"
          " WHERE id = $2 AND lease = $3 AND state = 'running' RETURNING id",
          {std::to_string(leaseSeconds), std::to_string(job.Id), job.Lease});
      return PQntuples(renewed.get()) == 1;
    });
  }

  bool FinishJob(const TJob& job, const TVerdict& verdict) override {
    return WithConnection([&](PGconn* conn) {
      // The lease must still match, so a slow verifier cannot overwrite the verdict of one that
      // took the job over. Moving to 'done' also takes the upload out of the counts that
      // StoreUploadIn checks against the queue limits.
      const TResultPtr done = Run(conn,
          "UPDATE uploads SET state = 'done', verdict = $1, reason = $2, stage = $3, lease = NULL"
          " WHERE id = $4 AND lease = $5 AND state = 'running' RETURNING id",
          {verdict.Verdict, verdict.Reason, std::to_string(verdict.Stage), std::to_string(job.Id), job.Lease});
      return PQntuples(done.get()) == 1;
    });
  }

  bool RemoveEntry(std::int64_t id) override {
    return WithConnection([&](PGconn* conn) {
      // RETURNING makes the deleted row come back as a result, so the row count tells whether
      // there was an entry with this id.
      const TResultPtr removed = Run(conn, "DELETE FROM entries WHERE id = $1 RETURNING id", {std::to_string(id)});
      return PQntuples(removed.get()) == 1;
    });
  }

  void Ban(const TBan& ban) override {
    WithConnection([&](PGconn* conn) {
      // Banning the same kind and value twice is not an error; the second insert does nothing.
      Command(conn, "INSERT INTO bans (kind, value) VALUES ($1, $2) ON CONFLICT DO NOTHING", {ban.Kind, ban.Value});
    });
  }

  bool Unban(const TBan& ban) override {
    return WithConnection([&](PGconn* conn) {
      const TResultPtr removed =
          Run(conn, "DELETE FROM bans WHERE kind = $1 AND value = $2 RETURNING kind", {ban.Kind, ban.Value});
      return PQntuples(removed.get()) == 1;
    });
  }

  std::vector<TBan> Bans() override {
    return WithConnection([&](PGconn* conn) {
      const TResultPtr all = Run(conn, "SELECT kind, value FROM bans ORDER BY kind, value");
      std::vector<TBan> bans;
      for (int i = 0; i < PQntuples(all.get()); ++i) bans.push_back({PQgetvalue(all.get(), i, 0), PQgetvalue(all.get(), i, 1)});
      return bans;
    });
  }

  TStoreHealth Check(bool) override {
    try {
      // Uses the shorter health timeout. Catching one exception type is enough, as WithConnection
      // turns a repeated connection loss into TStoreUnavailable.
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
      // Acquire stays outside the try block: when it throws there is no connection to give back,
      // and the failure is not retried.
      PGconn* conn = Pool.Acquire();
      try {
        if constexpr (std::is_void_v<decltype(work(conn))>) {
          work(conn);
          Pool.Release(conn);
          return;
        } else {
          // The result must own its data, since the connection may serve another thread as soon as
          // it is released.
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
        // ROLLBACK can be sent only when no statement is running. Once it succeeds the connection
        // is idle again and Release keeps it; if it fails, the error is swallowed because Release
        // sees the state and closes the connection, and the first exception is the one to report.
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

  // Must run inside a transaction that the caller commits only on Queued. All checks come before
  // the first write.
  static TUploadResult StoreUploadIn(PGconn* conn, const TUpload& upload, const TQueueLimits& limits) {
    // Held until the transaction ends, so counting and inserting cannot interleave with another
    // upload. With a limit of 1000 and 999 pending, two simultaneous uploads go one after the
    // other: the first becomes number 1000, and the second counts 1000 and gets QueueFull.
    Run(conn, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kQueueLock)});
    const TResultPtr banned = Run(conn, "SELECT 1 FROM bans WHERE kind = 'address' AND value = $1", {upload.Address});
    if (PQntuples(banned.get()) > 0) return TUploadResult::Banned;
    const TResultPtr session = Run(conn, "SELECT used FROM sessions WHERE id = $1 FOR UPDATE", {upload.Session});
    if (PQntuples(session.get()) == 0) return TUploadResult::UnknownSession;
    if (PQgetvalue(session.get(), 0, 0)[0] == 't') return TUploadResult::SessionUsed;
    // The entry is found by the token it was stored with, so StoreEntry has to come first. NoEntry
    // also covers an entry that already has an upload, which keeps it to one upload per entry and
    // one row per entry in BestEntries.
    const TResultPtr entry = Run(conn,
        "SELECT e.id, EXISTS (SELECT 1 FROM bans WHERE kind = 'name' AND value = e.name)"
        " FROM entries e WHERE e.token = $1 AND NOT EXISTS (SELECT 1 FROM uploads u WHERE u.entry = e.id)",
        {upload.Token});
    if (PQntuples(entry.get()) == 0) return TUploadResult::NoEntry;
    if (PQgetvalue(entry.get(), 0, 1)[0] == 't') return TUploadResult::Banned;
    // Running jobs count as pending along with queued ones. A full queue is reported before the
    // address's own limit.
    const TResultPtr pending = Run(conn,
        "SELECT count(*), count(*) FILTER (WHERE address = $1) FROM uploads WHERE state <> 'done'", {upload.Address});
    if (std::stoll(PQgetvalue(pending.get(), 0, 0)) >= limits.Queue) return TUploadResult::QueueFull;
    if (std::stoll(PQgetvalue(pending.get(), 0, 1)) >= limits.PerAddress) return TUploadResult::AddressLimit;
    // Commits together with the insert below, so a session is never spent without its upload being
    // queued. The mark also exempts the session from the purge in CreateSession.
    Command(conn, "UPDATE sessions SET used = true WHERE id = $1", {upload.Session});
    Command(conn,
        "INSERT INTO uploads (session, entry, address, uploaded_at, frames, recording)"
        " VALUES ($1, $2, $3, to_timestamp($4 / 1000.0), $5, decode($6, 'hex'))",
        {upload.Session, PQgetvalue(entry.get(), 0, 0), upload.Address, std::to_string(upload.UploadedMs),
         std::to_string(upload.Frames), ToHex(upload.Compressed)});
    return TUploadResult::Queued;
  }

  static int SchemaVersion(PGconn* conn) {
    // to_regclass gives null for a missing table, where selecting from it would raise an error and
    // abort the migration's transaction. A database without the table counts as version 0.
    const TResultPtr exists = Run(conn, "SELECT to_regclass('schema_version') IS NOT NULL");
    if (PQgetvalue(exists.get(), 0, 0)[0] != 't') return 0;
    const TResultPtr version = Run(conn, "SELECT version FROM schema_version");
    return PQntuples(version.get()) == 1 ? std::stoi(PQgetvalue(version.get(), 0, 0)) : 0;
  }

  static void Migrate(PGconn* conn) {
    const std::vector<TSchemaStep> steps = SchemaSteps(kPostgresSchema);
    Command(conn, "BEGIN");
    Run(conn, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kMigrationLock)});
    // Read only after the lock is held: a server that waited for another one's migration then sees
    // the version that one committed.
    const int current = SchemaVersion(conn);
    if (current > int(steps.size()))
      throw TStoreUnavailable("the database's schema version " + std::to_string(current) +
                              " is newer than this server's " + std::to_string(steps.size()));
    // At version 2 with steps 1 to 4, steps 3 and 4 run. Everything shares one transaction, so a
    // failing step undoes the earlier ones as well and the stored version never runs ahead of the
    // tables.
    for (const TSchemaStep& step : steps) {
      if (step.Version <= current) continue;
      // PQexec accepts several statements in one string, while the parameterised call in Run takes
      // only one.
      TResultPtr result(PQexec(conn, step.Sql.c_str()), &PQclear);
      if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw TStoreUnavailable(std::string("PostgreSQL schema step ") + std::to_string(step.Version) + ": " +
                                PQerrorMessage(conn));
      // This changes an existing row and adds none, so the row must be there once the first step
      // has run.
      Command(conn, "UPDATE schema_version SET version = $1", {std::to_string(step.Version)});
    }
    Command(conn, "COMMIT");
  }

  TPool Pool;
  // Shared by request threads, hence atomic. Both counters belong to this process and start again
  // from zero with it.
  std::atomic<unsigned> GrantsSincePurge{0};
  std::atomic<unsigned> SessionsSincePurge{0};
};

}  // namespace

std::unique_ptr<TScoreStore> OpenPostgresStore(const std::string& uri, const TStoreOptions& options) {
  // Refused before connecting, because opening this store may write to the schema.
  if (options.ReadOnly) throw TStoreUnavailable("--read-only is for an SQLite file");
  return std::make_unique<TPostgresStore>(uri, options.Connections);
}

}  // namespace quenrax::scores
