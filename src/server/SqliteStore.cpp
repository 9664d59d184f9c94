/*
 * Keeps tokens, entries, sessions, uploads and bans in one SQLite file over a single connection.
 * Opening migrates or checks the schema before the shared statements are prepared, since those
 * need the tables. Public calls take the mutex, and those whose statements belong together run
 * them in a transaction. An entry uses up a token, an upload ties a session to that entry, and a
 * verifier then claims, renews and finishes the upload under a lease. SQLite errors caught here
 * surface as TStoreUnavailable.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <mutex>

#include "server/Schema.h"
#include "server/Token.h"

namespace quenrax::scores {

namespace {

// Threads of this process queue on the mutex; this wait is for locks held by other connections to
// the file.
constexpr int kBusyTimeoutMs = 2000;
// Counted from expiry, not from use: with a lifetime of 600 s, a row stays at least 4200 s after
// its grant. Until then a late or second use gets its exact reason instead of "unknown token".
constexpr std::int64_t kKeepUsedTokensSeconds = 3600;
constexpr int kGrantsBetweenPurges = 1000;
// An unused session outlives the longest game that may still be uploaded for it.
constexpr std::int64_t kKeepSessionsMs = 3 * 3'600'000;

// A prepared statement kept for the life of the connection; Reset() readies it for reuse.
class TStatement {
 public:
  // When the prepare fails, the constructor throws and the destructor does not run; SQLite has
  // left Stmt null, so nothing leaks.
  TStatement(sqlite3* db, const char* sql) : Db(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &Stmt, nullptr) != SQLITE_OK)
      throw TStoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(Stmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameters count from 1, the result columns read below from 0.
  TStatement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(Stmt, index, value);
    return *this;
  }
  TStatement& Bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call.
    sqlite3_bind_text(Stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& BindBlob(int index, const std::string& value) {
    sqlite3_bind_blob(Stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while a row is ready; throws on an error (a lock held past the busy timeout too).
  bool Step() {
    const int rc = sqlite3_step(Stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw TStoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(Db));
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(Stmt, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, column));
    // An SQL NULL comes back as a null pointer and becomes an empty string. The length is asked
    // for after the text, because fetching the text may convert the value.
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(Stmt, column))) : std::string();
  }
  std::string Blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(Stmt, column));
    // A zero-length blob gives a null pointer too, so only IsNull can tell it from NULL.
    return bytes ? std::string(bytes, std::size_t(sqlite3_column_bytes(Stmt, column))) : std::string();
  }
  bool IsNull(int column) const { return sqlite3_column_type(Stmt, column) == SQLITE_NULL; }
  // Ends a read that stopped before its last row, which would otherwise keep its transaction open.
  // Bindings survive sqlite3_reset, so they are cleared separately.
  void Reset() {
    sqlite3_reset(Stmt);
    sqlite3_clear_bindings(Stmt);
  }

 private:
  sqlite3* Db;
  sqlite3_stmt* Stmt = nullptr;
};

// Resets a statement however the scope is left.
struct TResetOnExit {
  TStatement& Statement;
  ~TResetOnExit() { Statement.Reset(); }
};

// The connection is opened with NOMUTEX, so SQLite does no locking between threads: Mutex must be
// held wherever Db or a statement is used. The private helpers expect it to be held and must not
// lock it again. The constructor calls them without it, as no other thread has the object yet.
class TSqliteStore final : public TScoreStore {
 public:
  TSqliteStore(const std::string& path, const TStoreOptions& options) : Now(options.Now) {
    const int mode = options.ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &Db, mode | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      // A failed open usually still gives a handle, which holds the message and must be closed; it
      // is null only when memory ran out.
      const std::string reason = Db ? sqlite3_errmsg(Db) : "out of memory";
      sqlite3_close(Db);
      throw TStoreUnavailable("cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(Db, kBusyTimeoutMs);
    try {
      if (options.ReadOnly) {
        // The versions must be equal: a read-only server cannot migrate an older file and does not
        // know the layout of a newer one.
        if (UserVersion() != int(SchemaSteps(kSqliteSchema).size()))
          throw TStoreUnavailable(path + " has no score table of this server's version to show");
      } else {
        // SQLite quietly opens a file it may not write read-only; every submission would fail.
        if (sqlite3_db_readonly(Db, "main") == 1)
          throw TStoreUnavailable("cannot write " + path + " (--read-only serves its table without writing)");
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");  // WAL stays consistent; only a power cut may lose the last commits
        Migrate();
        // Works before Prepare because CheckLocked uses only one-off statements.
        const TStoreHealth health = CheckLocked(true);
        if (!health.Ok) throw TStoreUnavailable("cannot write " + path + ": " + health.Reason);
      }
      Prepare();
    } catch (...) {
      // A constructor that throws runs no destructor of its class, so the connection is closed
      // here.
      Statements.reset();
      sqlite3_close(Db);
      throw;
    }
  }

  ~TSqliteStore() override {
    // Statements go first: sqlite3_close refuses while any is left and would keep the connection
    // open.
    Statements.reset();
    sqlite3_close(Db);
  }

  void GrantToken(const std::string& token) override {
    std::lock_guard lock(Mutex);
    const std::int64_t now = Now();
    if (++GrantsSincePurge >= kGrantsBetweenPurges) {
      // Cleared before the delete: if the purge throws, this grant fails with it, but the next
      // ones do not run into it again.
      GrantsSincePurge = 0;
      TResetOnExit reset{Statements->Purge};
      Statements->Purge.Bind(1, now - kKeepUsedTokensSeconds).Step();
    }
    TResetOnExit reset{Statements->Grant};
    Statements->Grant.Bind(1, token).Bind(2, now + kTokenLifetimeSeconds).Step();
  }

  TStoreResult StoreEntry(const std::string& token, const TScoreEntry& entry, const std::string& address) override {
    std::lock_guard lock(Mutex);
    const std::int64_t now = Now();
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
    // between the checks and the writes.
    Exec("BEGIN IMMEDIATE");
    try {
      if (IsBanned("name", entry.Name) || IsBanned("address", address)) {
        Exec("ROLLBACK");
        return TStoreResult::Banned;
      }
      bool claimed = false;
      {
        TResetOnExit reset{Statements->Claim};
        // Testing and using the token are one UPDATE: it changes one row if the token exists, is
        // unused and has not expired, and otherwise none. sqlite3_changes reports the latest
        // write, so no other may come between the two lines.
        Statements->Claim.Bind(1, token).Bind(2, now).Step();
        claimed = sqlite3_changes(Db) == 1;
      }
      if (!claimed) {
        const TStoreResult why = WhyUnusable(token);
        Exec("ROLLBACK");
        return why;
      }
      {
        TResetOnExit reset{Statements->Insert};
        Statements->Insert.Bind(1, entry.Name).Bind(2, entry.Player).Bind(3, entry.Score).Bind(4, now).Bind(5, token)
            .Bind(6, address).Step();
      }
      Exec("COMMIT");
      return TStoreResult::Stored;
    } catch (...) {
      // Called directly because Exec would throw if the rollback failed, for instance when SQLite
      // has already rolled back, and hide the first error.
      sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::vector<TTableRow> BestEntries(int count, TTableView view) override {
    std::lock_guard lock(Mutex);
    std::vector<TTableRow> rows;
    TResetOnExit reset{Statements->Best};
    // The query compares this number with 0, 1 and 2, so the order of the names in TTableView is
    // part of it.
    Statements->Best.Bind(1, count).Bind(2, std::int64_t(view));
    while (Statements->Best.Step()) {
      TStatement& s = Statements->Best;
      TTableRow row;
      // Ranks count within the chosen view, and equal scores get different ranks.
      row.Rank = int(rows.size()) + 1;
      row.Name = s.Text(0);
      row.Player = s.Text(1);
      row.Score = std::int32_t(s.Int(2));
      row.CreatedAt = s.Int(3);
      row.Verified = s.Int(4) != 0;
      // A pending or refused upload has a session too, which must not appear as a verifying
      // replay.
      if (row.Verified) row.Replay = s.Text(5);
      row.Id = s.Int(6);
      row.Address = s.Text(7);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  TSessionResult CreateSession(const std::string& id, std::uint32_t seed, const std::string& address,
                               std::int64_t stampMs, int perHour) override {
    std::lock_guard lock(Mutex);
    return InTransaction([&] {
      if (IsBanned("address", address)) return TSessionResult::Banned;
      if (++SessionsSincePurge >= kGrantsBetweenPurges) {
        SessionsSincePurge = 0;
        // Only unused sessions go: ClaimJob still joins used ones for their seed and stamp.
        TStatement(Db, "DELETE FROM sessions WHERE used = 0 AND stamp_ms < ?1")
            .Bind(1, stampMs - kKeepSessionsMs).Step();
      }
      {
        TResetOnExit reset{Statements->RecentSessions};
        Statements->RecentSessions.Bind(1, address).Bind(2, stampMs - 3'600'000).Step();
        // With perHour 10, the eleventh session within 3,600,000 ms is refused; one exactly an
        // hour old no longer counts. The return still commits, which keeps a purge done just
        // above.
        if (Statements->RecentSessions.Int(0) >= perHour) return TSessionResult::AddressLimit;
      }
      TResetOnExit reset{Statements->InsertSession};
      Statements->InsertSession.Bind(1, id).Bind(2, std::int64_t(seed)).Bind(3, address).Bind(4, stampMs).Step();
      return TSessionResult::Created;
    });
  }

  // The checks come before the first write because InTransaction commits on every normal return,
  // refusals included. A write placed above one of these returns would stay in the database.
  TUploadResult StoreUpload(const TUpload& upload, const TQueueLimits& limits) override {
    std::lock_guard lock(Mutex);
    return InTransaction([&] {
      if (IsBanned("address", upload.Address)) return TUploadResult::Banned;
      {
        TStatement session(Db, "SELECT used FROM sessions WHERE id = ?1");
        if (!session.Bind(1, upload.Session).Step()) return TUploadResult::UnknownSession;
        if (session.Int(0) != 0) return TUploadResult::SessionUsed;
      }
      std::int64_t entry = 0;
      {
        TStatement found(Db,
            "SELECT e.id, e.name, u.id FROM entries e LEFT JOIN uploads u ON u.entry = e.id WHERE e.token = ?1");
        // The LEFT JOIN leaves u.id null only while the entry has no upload. A token without an
        // entry and an entry already uploaded for both give NoEntry.
        if (!found.Bind(1, upload.Token).Step() || !found.IsNull(2)) return TUploadResult::NoEntry;
        // The name comes from the stored entry, so a ban made after the submission still stops its
        // upload.
        if (IsBanned("name", found.Text(1))) return TUploadResult::Banned;
        entry = found.Int(0);
      }
      {
        // The comparison yields 1 or 0, so the sum counts this address's unfinished uploads; over
        // no rows it is NULL, hence the coalesce. With PerAddress 4, a fifth is refused.
        TStatement pending(Db, "SELECT count(*), coalesce(sum(address = ?1), 0) FROM uploads WHERE state <> 'done'");
        pending.Bind(1, upload.Address).Step();
        if (pending.Int(0) >= limits.Queue) return TUploadResult::QueueFull;
        if (pending.Int(1) >= limits.PerAddress) return TUploadResult::AddressLimit;
      }
      TStatement(Db, "UPDATE sessions SET used = 1 WHERE id = ?1").Bind(1, upload.Session).Step();
      TStatement(Db,
          "INSERT INTO uploads (session, entry, address, uploaded_ms, frames, recording)"
          " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
          .Bind(1, upload.Session).Bind(2, entry).Bind(3, upload.Address).Bind(4, upload.UploadedMs)
          .Bind(5, upload.Frames).BindBlob(6, upload.Compressed).Step();
      return TUploadResult::Queued;
    });
  }

  std::optional<TVerdict> VerdictOf(const std::string& session) override {
    std::lock_guard lock(Mutex);
    TStatement found(Db, "SELECT verdict, reason, stage FROM uploads WHERE session = ?1");
    if (!found.Bind(1, session).Step()) return std::nullopt;
    // NULL columns read as empty strings and 0.
    return TVerdict{found.Text(0), found.Text(1), int(found.Int(2))};
  }

  std::optional<std::string> VerifiedRecording(const std::string& session) override {
    std::lock_guard lock(Mutex);
    TStatement found(Db, "SELECT recording FROM uploads WHERE session = ?1 AND verdict = 'verified'");
    if (!found.Bind(1, session).Step()) return std::nullopt;
    return found.Blob(0);
  }

  std::optional<TJob> ClaimJob(int leaseSeconds) override {
    std::lock_guard lock(Mutex);
    return InTransaction([&]() -> std::optional<TJob> {
      // Now() gives whole seconds. A 30 s lease taken at second 100 ends at 130000 ms, and another
      // claim can take the job from second 131.
      const std::int64_t nowMs = Now() * 1000;
      TJob job;
      // A new lease for each claim is what makes later calls by a previous holder match no row.
      job.Lease = NewLease();
      {
        TStatement claim(Db,
            "UPDATE uploads SET state = 'running', lease = ?1, lease_until_ms = ?2, attempts = attempts + 1"
            " WHERE id = (SELECT id FROM uploads WHERE state <> 'done'"
            "             AND (state = 'queued' OR lease_until_ms < ?3) ORDER BY id LIMIT 1)"
            " RETURNING id");
        // One UPDATE both picks the job and marks it, so two verifiers cannot get the same one.
        // The block ends the statement before the commit, which SQLite refuses while a write is
        // unfinished.
        if (!claim.Bind(1, job.Lease).Bind(2, nowMs + leaseSeconds * 1000LL).Bind(3, nowMs).Step())
          return std::nullopt;
        job.Id = claim.Int(0);
      }
      TStatement details(Db,
          "SELECT u.session, s.seed, s.stamp_ms, u.uploaded_ms, u.frames, e.name, e.player, e.score, u.recording"
          " FROM uploads u JOIN sessions s ON s.id = u.session JOIN entries e ON e.id = u.entry WHERE u.id = ?1");
      // The row is there because RemoveEntry deletes an entry's uploads with it and the purge
      // spares used sessions.
      details.Bind(1, job.Id).Step();
      job.Session = details.Text(0);
      job.Seed = std::uint32_t(details.Int(1));
      job.StampMs = details.Int(2);
      job.UploadedMs = details.Int(3);
      job.Frames = details.Int(4);
      job.Entry = {details.Text(5), details.Text(6), std::int32_t(details.Int(7))};
      job.Compressed = details.Blob(8);
      return job;
    });
  }

  bool RenewLease(const TJob& job, int leaseSeconds) override {
    std::lock_guard lock(Mutex);
    // The test is on the lease, not on the time: a holder that is late can still renew as long as
    // nobody else has claimed the job.
    TStatement(Db, "UPDATE uploads SET lease_until_ms = ?1 WHERE id = ?2 AND lease = ?3 AND state = 'running'")
        .Bind(1, (Now() + leaseSeconds) * 1000LL).Bind(2, job.Id).Bind(3, job.Lease).Step();
    return sqlite3_changes(Db) == 1;
  }

  bool FinishJob(const TJob& job, const TVerdict& verdict) override {
    std::lock_guard lock(Mutex);
    // Finishing clears the lease and leaves 'running', so a second call for the same job matches
    // no row and returns false.
    TStatement(Db,
        "UPDATE uploads SET state = 'done', verdict = ?1, reason = ?2, stage = ?3, lease = NULL"
        " WHERE id = ?4 AND lease = ?5 AND state = 'running'")
        .Bind(1, verdict.Verdict).Bind(2, verdict.Reason).Bind(3, verdict.Stage).Bind(4, job.Id).Bind(5, job.Lease)
        .Step();
    return sqlite3_changes(Db) == 1;
  }

  bool RemoveEntry(std::int64_t id) override {
    std::lock_guard lock(Mutex);
    return InTransaction([&] {
      TStatement(Db, "DELETE FROM uploads WHERE entry = ?1").Bind(1, id).Step();
      TStatement(Db, "DELETE FROM entries WHERE id = ?1").Bind(1, id).Step();
      // Counts the second delete only: an entry without an upload still gives true, an unknown id
      // false.
      return sqlite3_changes(Db) == 1;
    });
  }

  void Ban(const TBan& ban) override {
    std::lock_guard lock(Mutex);
    TStatement(Db, "INSERT OR IGNORE INTO bans (kind, value, created_at) VALUES (?1, ?2, ?3)")
        .Bind(1, ban.Kind).Bind(2, ban.Value).Bind(3, Now()).Step();
  }

  bool Unban(const TBan& ban) override {
    std::lock_guard lock(Mutex);
    TStatement(Db, "DELETE FROM bans WHERE kind = ?1 AND value = ?2").Bind(1, ban.Kind).Bind(2, ban.Value).Step();
    return sqlite3_changes(Db) == 1;
  }

  std::vector<TBan> Bans() override {
    std::lock_guard lock(Mutex);
    std::vector<TBan> bans;
    TStatement all(Db, "SELECT kind, value FROM bans ORDER BY kind, value");
    while (all.Step()) bans.push_back({all.Text(0), all.Text(1)});
    return bans;
  }

  TStoreHealth Check(bool write) override {
    std::lock_guard lock(Mutex);
    return CheckLocked(write);
  }

 private:
  struct TStatements {
    // Preparing them together makes a missing table or column fail the opening, not a later
    // request. In Best, an entry without an upload has a NULL verdict, which coalesce turns into
    // unverified.
    explicit TStatements(sqlite3* db)
        : Grant(db, "INSERT INTO tokens (token, expires_at) VALUES (?1, ?2)"),
          Purge(db, "DELETE FROM tokens WHERE expires_at < ?1"),
          Claim(db, "UPDATE tokens SET used = 1 WHERE token = ?1 AND used = 0 AND expires_at > ?2"),
          Lookup(db, "SELECT used, expires_at FROM tokens WHERE token = ?1"),
          Insert(db, "INSERT INTO entries (name, player, score, created_at, token, address)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          Best(db,
               "SELECT e.name, e.player, e.score, e.created_at, coalesce(u.verdict = 'verified', 0), u.session,"
               " e.id, coalesce(e.address, '') FROM entries e LEFT JOIN uploads u ON u.entry = e.id"
               " WHERE ?2 = 0 OR (?2 = 1 AND u.verdict = 'verified')"
               "   OR (?2 = 2 AND coalesce(u.verdict, '') <> 'verified')"
               " ORDER BY e.score DESC, e.id LIMIT ?1"),
          RecentSessions(db, "SELECT count(*) FROM sessions WHERE address = ?1 AND stamp_ms > ?2"),
          InsertSession(db, "INSERT INTO sessions (id, seed, address, stamp_ms) VALUES (?1, ?2, ?3, ?4)"),
          Banned(db, "SELECT 1 FROM bans WHERE kind = ?1 AND value = ?2") {}
    TStatement Grant, Purge, Claim, Lookup, Insert, Best, RecentSessions, InsertSession, Banned;
  };

  // A write rewrites the schema version unchanged: it goes through the journal and the file
  // like any entry, so a full disk or a lost write permission shows here.
  TStoreHealth CheckLocked(bool write) {
    try {
      if (!write) {
        // An empty table passes: Step then returns false, and only an error throws.
        TStatement(Db, "SELECT 1 FROM entries LIMIT 1").Step();
        return {};
      }
      Exec("BEGIN IMMEDIATE");
      try {
        // The version is read under the write lock, so a migration by another process cannot slip
        // in between and have its number overwritten.
        Exec(("PRAGMA user_version = " + std::to_string(UserVersion())).c_str());
        Exec("COMMIT");
      } catch (...) {
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      return {};
    } catch (const TStoreUnavailable& e) {
      return {false, write ? "database write" : "database", e.what()};
    }
  }

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied before SQLite's buffer is freed.
      const std::string reason = error ? error : sqlite3_errmsg(Db);
      sqlite3_free(error);
      throw TStoreUnavailable("SQLite: " + reason);
    }
  }

  bool IsBanned(const char* kind, const std::string& value) {
    TResetOnExit reset{Statements->Banned};
    return Statements->Banned.Bind(1, std::string(kind)).Bind(2, value).Step();
  }

  // Runs `work` in a write transaction: committed when it returns, rolled back when it throws.
  template <typename Work>
  auto InTransaction(Work work) -> decltype(work()) {
    Exec("BEGIN IMMEDIATE");
    try {
      auto result = work();
      // A commit that fails lands in the catch as well, so the result is dropped and the caller
      // gets the exception.
      Exec("COMMIT");
      return result;
    } catch (...) {
      sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  static std::string NewLease() { return NewToken(); }

  // Meant for a token whose claim has just failed in the same transaction: one that exists and is
  // unused can then only have expired. A token both used and expired is reported as used.
  TStoreResult WhyUnusable(const std::string& token) {
    TResetOnExit reset{Statements->Lookup};
    if (!Statements->Lookup.Bind(1, token).Step()) return TStoreResult::UnknownToken;
    return Statements->Lookup.Int(0) != 0 ? TStoreResult::UsedToken : TStoreResult::ExpiredToken;
  }

  // SQLite keeps this number in the file's header; it is 0 in a new file, so Migrate starts there
  // with step 1.
  int UserVersion() {
    TStatement version(Db, "PRAGMA user_version");
    version.Step();
    return int(version.Int(0));
  }

  void Migrate() {
    const std::vector<TSchemaStep> steps = SchemaSteps(kSqliteSchema);
    // Locked before the version is read: of two processes starting together, the second waits and
    // finds the steps done. The missing steps share the transaction, so a failure leaves the file
    // at its old version.
    Exec("BEGIN IMMEDIATE");
    try {
      const int current = UserVersion();
      if (current > int(steps.size()))
        throw TStoreUnavailable("the database's schema version " + std::to_string(current) +
                                " is newer than this server's " + std::to_string(steps.size()));
      for (const TSchemaStep& step : steps) {
        // A file at version 1 with three steps known runs 2 and 3.
        if (step.Version <= current) continue;
        Exec(step.Sql.c_str());
        Exec(("PRAGMA user_version = " + std::to_string(step.Version)).c_str());
      }
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void Prepare() { Statements = std::make_unique<TStatements>(Db); }

  const TNowSeconds Now;
  sqlite3* Db = nullptr;
  std::mutex Mutex;
  std::unique_ptr<TStatements> Statements;
  // Both counters are guarded by Mutex and start at 0 with each opening.
  int GrantsSincePurge = 0;
  int SessionsSincePurge = 0;
};

}  // namespace

// Opening, migration and the write test happen in the constructor, so a returned store is ready
// for calls.
std::unique_ptr<TScoreStore> OpenSqliteStore(const std::string& path, const TStoreOptions& options) {
  return std::make_unique<TSqliteStore>(path, options);
}

}  // namespace quenrax::scores
