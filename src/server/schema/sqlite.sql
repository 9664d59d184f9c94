-- The score service's tables on SQLite.
-- Each "-- version N" block takes a database from version N-1 to N. At start the server runs
-- every block above the file's PRAGMA user_version, each with the new version in one
-- transaction. A released block is never edited: a change is a new block at the end.

-- version 1
CREATE TABLE entries (
  id         INTEGER PRIMARY KEY,          -- order of arrival: breaks ties between equal scores
  name       TEXT    NOT NULL,             -- UTF-8, at most 32 characters
  player     TEXT    NOT NULL,
  score      INTEGER NOT NULL CHECK (score BETWEEN 0 AND 2147483647),
  created_at INTEGER NOT NULL              -- Unix seconds
);
CREATE INDEX entries_by_rank ON entries (score DESC, id);

-- A token is kept after use until an hour past its expiry, so a second use can be told
-- apart from a token that never existed.
CREATE TABLE tokens (
  token      TEXT    PRIMARY KEY,
  expires_at INTEGER NOT NULL,             -- Unix seconds
  used       INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
CREATE INDEX tokens_by_expiry ON tokens (expires_at);
