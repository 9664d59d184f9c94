// The shared store: PostgreSQL, for several server processes behind one proxy. Each process
// keeps a small pool of connections; the database's clock decides token expiry, so servers
// with slightly different clocks agree.
#pragma once
#include <memory>
#include <string>

#include "server/ScoreStore.h"

namespace quenrax::scores {

std::unique_ptr<TScoreStore> OpenPostgresStore(const std::string& uri, const TStoreOptions& options);

}  // namespace quenrax::scores
