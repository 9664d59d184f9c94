// Where tokens and entries live. Every call is safe from any request thread; a database that
// cannot be reached throws TStoreUnavailable, and nothing is half done when it does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Submission.h"

namespace quenrax::scores {

inline constexpr int kTokenLifetimeSeconds = 600;

struct TTableRow {
  int Rank = 0;
  std::string Name, Player;
  std::int32_t Score = 0;
  std::int64_t CreatedAt = 0;  // Unix seconds
};

// What /health says: the part that failed ("database", "database write") and why.
struct TStoreHealth {
  bool Ok = true;
  std::string Part, Reason;
};

// Unix seconds now; tests set their own.
using TNowSeconds = std::function<std::int64_t()>;
std::int64_t SystemNowSeconds();

enum class TStoreResult { Stored, UnknownToken, ExpiredToken, UsedToken };

struct TStoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TScoreStore {
 public:
  virtual ~TScoreStore() = default;
  // Records a fresh token that expires kTokenLifetimeSeconds from now.
  virtual void GrantToken(const std::string& token) = 0;
  // Uses up the token and stores the entry in one transaction: both happen or neither.
  virtual TStoreResult StoreEntry(const std::string& token, const TScoreEntry& entry) = 0;
  // The best `count` entries, highest score first, equal scores by the earlier entry.
  virtual std::vector<TTableRow> BestEntries(int count) = 0;
  // Whether the database answers, and with `write` whether it takes a write, within a few
  // seconds even when it hangs.
  virtual TStoreHealth Check(bool write) = 0;
};

struct TStoreOptions {
  int Connections = 8;
  // Only the table is read: nothing is created, migrated or written.
  bool ReadOnly = false;
  // SQLite's time for token expiry; PostgreSQL uses the database's, which all its servers share.
  TNowSeconds Now = SystemNowSeconds;
};

// An SQLite file for a path, PostgreSQL for a postgresql:// (or postgres://) URI. Creates or
// migrates the schema and checks that it can write; throws TStoreUnavailable with a readable
// reason when it cannot.
std::unique_ptr<TScoreStore> OpenStore(const std::string& database, const TStoreOptions& options);

bool IsPostgresUri(const std::string& database);

}  // namespace quenrax::scores
