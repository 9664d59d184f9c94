// The schema files of both engines, built into the program, and their numbered steps.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quenrax::scores {

// src/server/schema/sqlite.sql and postgres.sql, verbatim (generated at configure time).
extern const char* const kSqliteSchema;
extern const char* const kPostgresSchema;

struct TSchemaStep {
  int Version = 0;
  std::string Sql;
};

// The blocks of a schema file: each starts at a line that is exactly "-- version N" and runs
// to the next.
// Versions count up from 1 without gaps; text before the first block is a comment.
std::vector<TSchemaStep> SchemaSteps(std::string_view text);

}  // namespace quenrax::scores
