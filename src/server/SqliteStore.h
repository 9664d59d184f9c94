// The embedded store: one SQLite file in WAL mode. One connection serves the whole process,
// one call at a time; other processes on the same file wait up to the busy timeout.
#pragma once
#include <memory>
#include <string>

#include "server/ScoreStore.h"

namespace quenrax::scores {

std::unique_ptr<TScoreStore> OpenSqliteStore(const std::string& path, const TStoreOptions& options);

}  // namespace quenrax::scores
