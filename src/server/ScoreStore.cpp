#include "server/ScoreStore.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace quenrax::scores {

bool IsPostgresUri(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<TScoreStore> OpenStore(const std::string& database, int connections) {
  if (IsPostgresUri(database)) return OpenPostgresStore(database, connections);
  return OpenSqliteStore(database);
}

}  // namespace quenrax::scores
