-- The score service's tables on PostgreSQL, shared by every server process.
-- Each "-- version N" block takes a database from version N-1 to N. At start a server takes
-- an advisory lock, then runs every block above schema_version.version, each with the new
-- version in one transaction. A released block is never edited: a change is a new block.

-- version 1
CREATE TABLE schema_version (version integer NOT NULL);
INSERT INTO schema_version VALUES (0);

CREATE TABLE entries (
  id         bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,  -- breaks ties between equal scores
  name       text        NOT NULL,                             -- at most 32 characters
  player     text        NOT NULL,
  score      integer     NOT NULL CHECK (score >= 0),
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX entries_by_rank ON entries (score DESC, id);

-- A token is kept after use until an hour past its expiry, so a second use can be told
-- apart from a token that never existed.
CREATE TABLE tokens (
  token      text        PRIMARY KEY,
  expires_at timestamptz NOT NULL,
  used       boolean     NOT NULL DEFAULT false
);
CREATE INDEX tokens_by_expiry ON tokens (expires_at);
