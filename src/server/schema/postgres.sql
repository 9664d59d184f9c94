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

-- version 2
-- Verified scores. An entry keeps the token that stored it, so an upload can name its entry.
ALTER TABLE entries ADD COLUMN token text UNIQUE;
ALTER TABLE entries ADD COLUMN address text;          -- where its score request came from

-- A game's session: the seed the server chose and when it stamped the start.
CREATE TABLE sessions (
  id      text        PRIMARY KEY,                   -- 32 lowercase hex digits
  seed    bigint      NOT NULL CHECK (seed BETWEEN 0 AND 4294967295),
  address text        NOT NULL,
  stamp   timestamptz NOT NULL,
  used    boolean     NOT NULL DEFAULT false         -- true once an upload took it
);
CREATE INDEX sessions_by_stamp ON sessions (stamp);
CREATE INDEX sessions_by_address ON sessions (address, stamp);

-- Uploaded recordings, one queue that every verifier shares. state: queued, running, done; a
-- running job belongs to the claim in `lease` until lease_until, then any verifier may take it
-- again (FOR UPDATE SKIP LOCKED keeps two from taking the same one).
CREATE TABLE uploads (
  id          bigint      GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  session     text        NOT NULL UNIQUE REFERENCES sessions (id),
  entry       bigint      NOT NULL UNIQUE REFERENCES entries (id) ON DELETE CASCADE,
  address     text        NOT NULL,
  uploaded_at timestamptz NOT NULL,
  frames      integer     NOT NULL,
  state       text        NOT NULL DEFAULT 'queued' CHECK (state IN ('queued', 'running', 'done')),
  lease       text,
  lease_until timestamptz,
  attempts    integer     NOT NULL DEFAULT 0,
  verdict     text        CHECK (verdict IN ('verified', 'pilot', 'refused')),
  reason      text,
  stage       integer,
  recording   bytea       NOT NULL                   -- zlib, as uploaded
);
-- Only the jobs not done: the queue stays small however many verdicts are kept.
CREATE INDEX uploads_waiting ON uploads (id) WHERE state <> 'done';
CREATE INDEX uploads_waiting_by_address ON uploads (address) WHERE state <> 'done';

CREATE TABLE bans (
  kind       text        NOT NULL CHECK (kind IN ('name', 'address')),
  value      text        NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (kind, value)
);
