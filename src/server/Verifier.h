// The verifier: takes uploaded recordings from the queue, replays each with the game's own
// `quenrax --verify` in a child process under limits, and stores the verdict. Any number of
// verifiers, in threads or processes on several machines, share one queue through its leases.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ScoreStore.h"

namespace quenrax::scores {

// A sanitizer build's game is one too. AddressSanitizer reserves terabytes of address space for
// its shadow memory, so that game cannot start under an address-space limit (its CPU and
// wall-clock caps still hold), and it takes its sanitizer options from the environment.
#ifdef QUENRAX_SANITIZED
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
// ... and runs several times slower, so it is given that much more CPU time.
inline constexpr int kVerifyCpuFactor = kSanitizerBuild ? 8 : 1;

// The line `quenrax --verify` prints, its fields by name.
struct TVerifyReport {
  bool Found = false;  // a "verify ..." line was printed at all
  std::string Result, Reason, Content, Data, Session, NameHex, Send;
  std::int64_t Frames = 0, DiffersAt = -1, Seed = -1, Score = -1, Stage = 0, PilotAgree = 0, PilotFrames = 0;
};

TVerifyReport ParseVerifyReport(const std::string& output);

// How far the time from the session's stamp to the upload may stray from the game's length:
// a game cannot end sooner than it can be played (less the second the seed may take to arrive
// and a second of clock steps), and may take longer only by the score request's and upload's
// budgets and a twentieth, which a slowed clock exceeds over any game worth forging.
inline constexpr std::int64_t kTooFastSlackMs = 2000;
inline constexpr std::int64_t kTooSlowSlackMs = 30000;
inline constexpr double kTooSlowRatio = 1.05;
// Keys agreeing with the built-in pilot's on this share of play frames mark a pilot game.
inline constexpr double kPilotShare = 0.9;

// The verdict for a job and its finished run. `limitHit` names a limit that stopped the run.
TVerdict Decide(const TJob& job, const TVerifyReport& report, const std::string& limitHit, bool timeCheck);

struct TVerifierOptions {
  std::string Game;      // the game binary
  std::string GameDir;   // empty: the game's own default
  bool TimeCheck = true;
  int LeaseSeconds = 30;
  std::int64_t AddressSpaceBytes = 2LL << 30;
};

// The limits of one run, from its length: CPU seconds at a twentieth of the game's time (five
// times the goal) plus the start, wall time twice that.
struct TRunLimits {
  int CpuSeconds = 0, WallSeconds = 0;
};
TRunLimits LimitsFor(std::int64_t frames);

// The game binary installed beside `program` (this server's own path).
std::string DefaultGame(const std::string& program);

class TVerifier {
 public:
  using TLog = std::function<void(const std::string&)>;
  TVerifier(TScoreStore& store, TVerifierOptions options, TLog log);
  ~TVerifier();
  TVerifier(const TVerifier&) = delete;
  TVerifier& operator=(const TVerifier&) = delete;

  // Claims one job and verifies it; false when the queue had none.
  bool RunOne();
  // `count` threads that verify until Stop, waking on Wake or every second.
  void Start(int count);
  void Wake();
  // Stops claiming; a run in flight is killed and its job returns to the queue with its lease.
  void Stop();

 private:
  void Loop();
  struct TRun {
    int ExitStatus = -1;  // or -1 when it died of a signal
    int Signal = 0;
    bool WallTimeout = false;
    bool Stopped = false;
    bool ExecFailed = false;
    std::string Output;
  };
  TRun RunGame(const TJob& job, const std::string& recordingPath);

  TScoreStore& Store;
  const TVerifierOptions Options;
  TLog Log;
  std::atomic<bool> Stopping{false};
  std::mutex Mutex;
  std::condition_variable Woken;
  std::vector<std::thread> Threads;
  std::string Isolation;  // how the runs are kept off the network, for the log
};

}  // namespace quenrax::scores
