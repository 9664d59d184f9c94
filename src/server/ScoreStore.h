// Where tokens and entries live. Every call is safe from any request thread; a database that
// cannot be reached throws TStoreUnavailable, and nothing is half done when it does.
#pragma once
#include <cstdint>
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
  // True while the database answers.
  virtual bool Ping() = 0;
};

// An SQLite file for a path, PostgreSQL for a postgresql:// (or postgres://) URI. Creates or
// migrates the schema; throws TStoreUnavailable with a readable reason when it cannot.
std::unique_ptr<TScoreStore> OpenStore(const std::string& database, int connections);

bool IsPostgresUri(const std::string& database);

}  // namespace quenrax::scores
