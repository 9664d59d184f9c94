#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <mutex>

#include "server/Schema.h"

namespace quenrax::scores {

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr std::int64_t kKeepUsedTokensSeconds = 3600;
constexpr int kGrantsBetweenPurges = 1000;

// A prepared statement kept for the life of the connection; Reset() readies it for reuse.
class TStatement {
 public:
  TStatement(sqlite3* db, const char* sql) : Db(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &Stmt, nullptr) != SQLITE_OK)
      throw TStoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(Stmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  TStatement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(Stmt, index, value);
    return *this;
  }
  TStatement& Bind(int index, const std::string& value) {
    sqlite3_bind_text(Stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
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
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(Stmt, column))) : std::string();
  }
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

class TSqliteStore final : public TScoreStore {
 public:
  TSqliteStore(const std::string& path, const TStoreOptions& options) : Now(options.Now) {
    const int mode = options.ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &Db, mode | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string reason = Db ? sqlite3_errmsg(Db) : "out of memory";
      sqlite3_close(Db);
      throw TStoreUnavailable("cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(Db, kBusyTimeoutMs);
    try {
      if (options.ReadOnly) {
        if (UserVersion() != int(SchemaSteps(kSqliteSchema).size()))
          throw TStoreUnavailable(path + " has no score table of this server's version to show");
      } else {
        // SQLite quietly opens a file it may not write read-only; every submission would fail.
        if (sqlite3_db_readonly(Db, "main") == 1)
          throw TStoreUnavailable("cannot write " + path + " (--read-only serves its table without writing)");
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");  // WAL stays consistent; only a power cut may lose the last commits
        Migrate();
        const TStoreHealth health = CheckLocked(true);
        if (!health.Ok) throw TStoreUnavailable("cannot write " + path + ": " + health.Reason);
      }
      Prepare();
    } catch (...) {
      Statements.reset();
      sqlite3_close(Db);
      throw;
    }
  }

  ~TSqliteStore() override {
    Statements.reset();
    sqlite3_close(Db);
  }

  void GrantToken(const std::string& token) override {
    std::lock_guard lock(Mutex);
    const std::int64_t now = Now();
    if (++GrantsSincePurge >= kGrantsBetweenPurges) {
      GrantsSincePurge = 0;
      TResetOnExit reset{Statements->Purge};
      Statements->Purge.Bind(1, now - kKeepUsedTokensSeconds).Step();
    }
    TResetOnExit reset{Statements->Grant};
    Statements->Grant.Bind(1, token).Bind(2, now + kTokenLifetimeSeconds).Step();
  }

  TStoreResult StoreEntry(const std::string& token, const TScoreEntry& entry) override {
    std::lock_guard lock(Mutex);
    const std::int64_t now = Now();
    Exec("BEGIN IMMEDIATE");
    try {
      bool claimed = false;
      {
        TResetOnExit reset{Statements->Claim};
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
        Statements->Insert.Bind(1, entry.Name).Bind(2, entry.Player).Bind(3, entry.Score).Bind(4, now).Step();
      }
      Exec("COMMIT");
      return TStoreResult::Stored;
    } catch (...) {
      sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::vector<TTableRow> BestEntries(int count) override {
    std::lock_guard lock(Mutex);
    std::vector<TTableRow> rows;
    TResetOnExit reset{Statements->Best};
    Statements->Best.Bind(1, count);
    while (Statements->Best.Step()) {
      TStatement& s = Statements->Best;
      rows.push_back({int(rows.size()) + 1, s.Text(0), s.Text(1), std::int32_t(s.Int(2)), s.Int(3)});
    }
    return rows;
  }

  TStoreHealth Check(bool write) override {
    std::lock_guard lock(Mutex);
    return CheckLocked(write);
  }

 private:
  struct TStatements {
    explicit TStatements(sqlite3* db)
        : Grant(db, "INSERT INTO tokens (token, expires_at) VALUES (?1, ?2)"),
          Purge(db, "DELETE FROM tokens WHERE expires_at < ?1"),
          Claim(db, "UPDATE tokens SET used = 1 WHERE token = ?1 AND used = 0 AND expires_at > ?2"),
          Lookup(db, "SELECT used, expires_at FROM tokens WHERE token = ?1"),
          Insert(db, "INSERT INTO entries (name, player, score, created_at) VALUES (?1, ?2, ?3, ?4)"),
          Best(db, "SELECT name, player, score, created_at FROM entries ORDER BY score DESC, id LIMIT ?1") {}
    TStatement Grant, Purge, Claim, Lookup, Insert, Best;
  };

  // A write rewrites the schema version unchanged: it goes through the journal and the file
  // like any entry, so a full disk or a lost write permission shows here.
  TStoreHealth CheckLocked(bool write) {
    try {
      if (!write) {
        TStatement(Db, "SELECT 1 FROM entries LIMIT 1").Step();
        return {};
      }
      Exec("BEGIN IMMEDIATE");
      try {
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
      const std::string reason = error ? error : sqlite3_errmsg(Db);
      sqlite3_free(error);
      throw TStoreUnavailable("SQLite: " + reason);
    }
  }

  TStoreResult WhyUnusable(const std::string& token) {
    TResetOnExit reset{Statements->Lookup};
    if (!Statements->Lookup.Bind(1, token).Step()) return TStoreResult::UnknownToken;
    return Statements->Lookup.Int(0) != 0 ? TStoreResult::UsedToken : TStoreResult::ExpiredToken;
  }

  int UserVersion() {
    TStatement version(Db, "PRAGMA user_version");
    version.Step();
    return int(version.Int(0));
  }

  void Migrate() {
    const std::vector<TSchemaStep> steps = SchemaSteps(kSqliteSchema);
    Exec("BEGIN IMMEDIATE");
    try {
      const int current = UserVersion();
      if (current > int(steps.size()))
        throw TStoreUnavailable("the database's schema version " + std::to_string(current) +
                                " is newer than this server's " + std::to_string(steps.size()));
      for (const TSchemaStep& step : steps) {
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
  int GrantsSincePurge = 0;
};

}  // namespace

std::unique_ptr<TScoreStore> OpenSqliteStore(const std::string& path, const TStoreOptions& options) {
  return std::make_unique<TSqliteStore>(path, options);
}

}  // namespace quenrax::scores
