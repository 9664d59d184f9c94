// Where tokens and entries live. Every call is safe from any request thread; a database that
// cannot be reached throws TStoreUnavailable, and nothing is half done when it does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  bool Verified = false;
  std::string Replay;          // the session whose recording verified it, or empty
  std::int64_t Id = 0;         // for the operator only, like Address
  std::string Address;
};

// Which entries a table shows: every one, those a replay verified, or the others.
enum class TTableView { All, Verified, Unverified };

// What /health says: the part that failed ("database", "database write") and why.
struct TStoreHealth {
  bool Ok = true;
  std::string Part, Reason;
};

// Unix seconds now; tests set their own.
using TNowSeconds = std::function<std::int64_t()>;
std::int64_t SystemNowSeconds();

enum class TStoreResult { Stored, UnknownToken, ExpiredToken, UsedToken, Banned };

enum class TSessionResult { Created, AddressLimit, Banned };

// An uploaded recording as the queue takes it; the entry is the one its token stored.
struct TUpload {
  std::string Session, Token, Address;
  std::int64_t UploadedMs = 0;
  std::int64_t Frames = 0;
  std::string Compressed;
};

struct TQueueLimits {
  int Queue = 1000;      // uploads waiting or being verified, in all
  int PerAddress = 4;    // of those, from one address
};

enum class TUploadResult { Queued, UnknownSession, SessionUsed, NoEntry, QueueFull, AddressLimit, Banned };

// A claimed job: valid while its lease is renewed.
struct TJob {
  std::int64_t Id = 0;
  std::string Lease;
  std::string Session;
  std::uint32_t Seed = 0;
  std::int64_t StampMs = 0, UploadedMs = 0, Frames = 0;
  TScoreEntry Entry;
  std::string Compressed;
};

// "verified", "pilot" or "refused" with a reason; empty while none is known.
struct TVerdict {
  std::string Verdict, Reason;
  int Stage = 0;
};

struct TBan {
  std::string Kind, Value;  // kind: "name" or "address"
};

struct TStoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TScoreStore {
 public:
  virtual ~TScoreStore() = default;
  // Records a fresh token that expires kTokenLifetimeSeconds from now.
  virtual void GrantToken(const std::string& token) = 0;
  // Uses up the token and stores the entry, with the token and the address, in one
  // transaction: both happen or neither. A banned name or address stores nothing.
  virtual TStoreResult StoreEntry(const std::string& token, const TScoreEntry& entry, const std::string& address) = 0;
  // The best `count` entries of a view, highest score first, equal scores by the earlier entry.
  virtual std::vector<TTableRow> BestEntries(int count, TTableView view = TTableView::All) = 0;

  // A session with the seed the server drew, stamped `stampMs`, unless its address has had
  // `perHour` sessions in the hour before or is banned.
  virtual TSessionResult CreateSession(const std::string& id, std::uint32_t seed, const std::string& address,
                                       std::int64_t stampMs, int perHour) = 0;
  // Takes the session and queues the recording for the entry its token stored, in one
  // transaction; on any refusal nothing is stored.
  virtual TUploadResult StoreUpload(const TUpload& upload, const TQueueLimits& limits) = 0;
  // The upload's verdict (empty while pending); nothing when the session has no upload.
  virtual std::optional<TVerdict> VerdictOf(const std::string& session) = 0;
  // The compressed recording of a verified upload.
  virtual std::optional<std::string> VerifiedRecording(const std::string& session) = 0;

  // The oldest job that is queued or whose lease ran out, now leased for `leaseSeconds`.
  virtual std::optional<TJob> ClaimJob(int leaseSeconds) = 0;
  // Both false once the lease is no longer the job's (it ran out and another verifier took it).
  virtual bool RenewLease(const TJob& job, int leaseSeconds) = 0;
  virtual bool FinishJob(const TJob& job, const TVerdict& verdict) = 0;

  // The operator's: an entry goes with its upload; bans hold for submissions and uploads.
  virtual bool RemoveEntry(std::int64_t id) = 0;
  virtual void Ban(const TBan& ban) = 0;
  virtual bool Unban(const TBan& ban) = 0;
  virtual std::vector<TBan> Bans() = 0;
  // Whether the database answers, and with `write` whether it takes a write, within a few
  // seconds even when it hangs.
  virtual TStoreHealth Check(bool write) = 0;
};

struct TStoreOptions {
  int Connections = 8;
  // Only the table is read: nothing is created, migrated or written.
  bool ReadOnly = false;
  // SQLite's time for token expiry; PostgreSQL uses the database's, which all its servers share.
  TNowSeconds Now = SystemNowSeconds;
};

// An SQLite file for a path, PostgreSQL for a postgresql:// (or postgres://) URI. Creates or
// migrates the schema and checks that it can write; throws TStoreUnavailable with a readable
// reason when it cannot.
std::unique_ptr<TScoreStore> OpenStore(const std::string& database, const TStoreOptions& options);

bool IsPostgresUri(const std::string& database);

}  // namespace quenrax::scores
