/*
 * Picks the engine from the form of the database string: one that starts with a PostgreSQL URI
 * scheme goes to that store, and anything else is taken as an SQLite path.
 */
#include "server/ScoreStore.h"

#include <chrono>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace quenrax::scores {

bool IsPostgresUri(const std::string& database) {
  // rfind from position 0 can match only at the start.
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::int64_t SystemNowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<TScoreStore> OpenStore(const std::string& database, const TStoreOptions& options) {
  if (IsPostgresUri(database)) return OpenPostgresStore(database, options);
  return OpenSqliteStore(database, options);
}

}  // namespace quenrax::scores
