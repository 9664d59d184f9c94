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

-- version 2
-- Verified scores. An entry keeps the token that stored it, so an upload can name its entry.
ALTER TABLE entries ADD COLUMN token TEXT;
ALTER TABLE entries ADD COLUMN address TEXT;         -- where its score request came from
CREATE UNIQUE INDEX entries_by_token ON entries (token);

-- A game's session: the seed the server chose and when it stamped the start.
CREATE TABLE sessions (
  id       TEXT    PRIMARY KEY,            -- 32 lowercase hex digits
  seed     INTEGER NOT NULL,               -- 0 .. 2^32-1
  address  TEXT    NOT NULL,
  stamp_ms INTEGER NOT NULL,               -- Unix milliseconds
  used     INTEGER NOT NULL DEFAULT 0      -- 1 once an upload took it
) WITHOUT ROWID;
CREATE INDEX sessions_by_stamp ON sessions (stamp_ms);
CREATE INDEX sessions_by_address ON sessions (address, stamp_ms);

-- Uploaded recordings, a bounded queue for the verifiers. state: queued, running, done; a
-- running job belongs to the claim in `lease` until lease_until_ms, then any verifier may take
-- it again.
CREATE TABLE uploads (
  id             INTEGER PRIMARY KEY,
  session        TEXT    NOT NULL UNIQUE REFERENCES sessions (id),
  entry          INTEGER NOT NULL UNIQUE REFERENCES entries (id) ON DELETE CASCADE,
  address        TEXT    NOT NULL,
  uploaded_ms    INTEGER NOT NULL,
  frames         INTEGER NOT NULL,
  state          TEXT    NOT NULL DEFAULT 'queued' CHECK (state IN ('queued', 'running', 'done')),
  lease          TEXT,
  lease_until_ms INTEGER,
  attempts       INTEGER NOT NULL DEFAULT 0,
  verdict        TEXT    CHECK (verdict IN ('verified', 'pilot', 'refused')),
  reason         TEXT,
  stage          INTEGER,
  recording      BLOB    NOT NULL            -- zlib, as uploaded
);
-- Only the jobs not done: the queue stays small however many verdicts are kept.
CREATE INDEX uploads_waiting ON uploads (id) WHERE state <> 'done';
CREATE INDEX uploads_waiting_by_address ON uploads (address) WHERE state <> 'done';

CREATE TABLE bans (
  kind       TEXT    NOT NULL CHECK (kind IN ('name', 'address')),
  value      TEXT    NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (kind, value)
) WITHOUT ROWID;
