/*
 * Runs queued recordings through the game and turns what it prints into a verdict. Each thread in
 * Loop calls RunOne, which claims a job under a lease, unpacks its recording into a temporary
 * folder and has RunGame start the game as a limited child process. The captured output goes
 * through ParseVerifyReport to Decide, and that verdict is stored for the job. Loop and RunGame
 * both watch the atomic Stopping flag that Stop sets; a run cut short that way stores no verdict,
 * so its job waits for the lease to end.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Cp1251.h"
#include "server/Upload.h"

namespace quenrax::scores {

namespace {


namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Tested before each append, so the kept output can pass it by less than one 4096-byte read.
constexpr std::size_t kMaxOutputBytes = 64 * 1024;
constexpr int kStartCpuSeconds = 5;
constexpr int kGameSecondsPerCpuSecond = 20;
constexpr auto kIdlePoll = std::chrono::seconds(1);

TVerdict Refused(const std::string& reason, int stage = 0) { return {"refused", reason, stage}; }

// "4142" gives "AB"; an odd last digit is dropped. std::stoi throws on a pair it cannot read, and
// Decide catches that.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// In the child, before exec: a network namespace of its own has no interface but a downed
// loopback. Without privilege, an unprivileged user namespace gives the right to make one.
int IsolateNetwork() {
  if (unshare(CLONE_NEWNET) == 0) return 0;
  // The kernel refuses a new user namespace to a process with several threads; a freshly forked
  // child has just one.
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) return 1;
  return 2;
}

// Tries the isolation in a throwaway child, because unshare changes the process that calls it and
// the server must keep its own network. The exit code carries the answer back.
std::string ProbeIsolation() {
  const pid_t pid = fork();
  if (pid == 0) _exit(IsolateNetwork());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "unknown";
  switch (WEXITSTATUS(status)) {
    case 0: return "a network namespace";
    case 1: return "a user and network namespace";
    default: return "NO network namespace (not permitted here: run the verifier where it is, see the manual)";
  }
}

}  // namespace

// Values end at the first blank, since the line is split into words. Unknown keys and words
// without "=" are skipped, and a number that cannot be read or does not fit leaves its field as it
// was.
TVerifyReport ParseVerifyReport(const std::string& output) {
  TVerifyReport report;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("verify ", 0) != 0) continue;
    // Starting afresh makes the last "verify" line win whole, with no field left over from an
    // earlier one.
    report = {};
    report.Found = true;
    std::istringstream words(line.substr(7));
    std::string word;
    while (words >> word) {
      const auto equals = word.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
      auto number = [&](std::int64_t& out) {
        try {
          out = std::stoll(value);
        } catch (const std::exception&) {
        }
      };
      if (key == "result") report.Result = value;
      else if (key == "reason") report.Reason = value;
      else if (key == "frames") number(report.Frames);
      else if (key == "frame") number(report.DiffersAt);
      else if (key == "content") report.Content = value;
      else if (key == "data") report.Data = value;
      else if (key == "session") report.Session = value;
      else if (key == "seed") number(report.Seed);
      else if (key == "score") number(report.Score);
      else if (key == "stage") number(report.Stage);
      else if (key == "name") report.NameHex = value;
      else if (key == "send") report.Send = value;
      else if (key == "pilot") {
        const auto slash = value.find('/');
        if (slash != std::string::npos) {
          // "950/1000" gives 950 agreeing frames of 1000. If the second number cannot be read,
          // PilotFrames is left alone, and at its default of 0 Decide skips the pilot test.
          try {
            report.PilotAgree = std::stoll(value.substr(0, slash));
            report.PilotFrames = std::stoll(value.substr(slash + 1));
          } catch (const std::exception&) {
          }
        }
      }
    }
  }
  return report;
}

// The first failed check names the refusal, so the order matters: a limit comes first because a
// killed game's output may be cut short, and session, seed and content must match before the
// replay's result, score or timing counts.
TVerdict Decide(const TJob& job, const TVerifyReport& report, const std::string& limitHit, bool timeCheck) {
  if (!limitHit.empty()) return Refused(limitHit);
  if (!report.Found) return Refused("no result from the game");
  if (report.Result == "invalid") return Refused("invalid recording" + (report.Reason.empty() ? "" : ": " + report.Reason));
  const int stage = int(report.Stage);
  if (report.Session != job.Session || report.Seed != std::int64_t(job.Seed)) return Refused("wrong seed", stage);
  // Without the test for empty, a report lacking both fields would pass as equal.
  if (report.Content.empty() || report.Content != report.Data) return Refused("wrong content", stage);
  if (report.Result != "ok") return Refused("differs at frame " + std::to_string(report.DiffersAt), stage);
  // A name that cannot be decoded stays empty and so matches only an entry whose name is empty.
  // Trailing "%" signs come off before the comparison.
  std::string name;
  try {
    name = orlix::Cp1251ToUtf8(FromHex(report.NameHex));
  } catch (const std::exception&) {
  }
  while (!name.empty() && name.back() == '%') name.pop_back();
  // A game whose player answered No sent no score request: whatever entry it names is not its own.
  if (report.Score != job.Entry.Score || name != job.Entry.Name || report.Send == "no")
    return Refused("entry mismatch", stage);
  // For 72000 frames the game lasts 600000 ms, so the upload must come 598000 to 660000 ms after
  // the stamp. The job's own frame count steps in when the report has none.
  if (timeCheck) {
    const std::int64_t frames = report.Frames > 0 ? report.Frames : job.Frames;
    const std::int64_t gameMs = frames * 1000 / kFramesPerSecond;
    const std::int64_t elapsedMs = job.UploadedMs - job.StampMs;
    if (elapsedMs < gameMs - kTooFastSlackMs) return Refused("too fast", stage);
    if (double(elapsedMs) > double(gameMs) * kTooSlowRatio + double(kTooSlowSlackMs)) return Refused("too slow", stage);
  }
  // Without the test for more than 0, a report with no pilot data would satisfy 0 >= 0 and count
  // as a pilot game. Of 1000 frames, 900 agreeing are enough.
  if (report.PilotFrames > 0 && double(report.PilotAgree) >= kPilotShare * double(report.PilotFrames))
    return {"pilot", "", stage};
  return {"verified", "", stage};
}

// 72000 frames are 600 s of play: 5 + 30 = 35 CPU seconds and 80 s of wall time in a plain build.
// The sanitizer factor applies to the CPU time first, so the wall time grows with it, to 280 and
// 570.
TRunLimits LimitsFor(std::int64_t frames) {
  const double gameSeconds = double(frames) / kFramesPerSecond;
  TRunLimits limits;
  limits.CpuSeconds = kVerifyCpuFactor * (kStartCpuSeconds + int(std::ceil(gameSeconds / kGameSecondsPerCpuSecond)));
  limits.WallSeconds = 2 * limits.CpuSeconds + 10;
  return limits;
}

// /proc/self/exe names the running binary whatever the working directory or the way it was
// started; `program` only serves when that link cannot be read.
std::string DefaultGame(const std::string& program) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path dir = error ? fs::path(program).parent_path() : self.parent_path();
  return (dir / "quenrax").string();
}

// The store is kept by reference and must outlive the verifier. The probe forks here, before Start
// adds any threads.
TVerifier::TVerifier(TScoreStore& store, TVerifierOptions options, TLog log)
    : Store(store), Options(std::move(options)), Log(std::move(log)) {
  Isolation = ProbeIsolation();
  Log("verifier: runs " + Options.Game + " under limits, kept off the network by " + Isolation +
      (Options.TimeCheck ? "" : "; no time check"));
}

// Destroying a std::thread that is still joinable would terminate the process, so the threads are
// joined first.
TVerifier::~TVerifier() { Stop(); }

void TVerifier::Start(int count) {
  for (int i = 0; i < count; ++i) Threads.emplace_back([this] { Loop(); });
}

void TVerifier::Wake() { Woken.notify_all(); }

// The flag is set before the joins, or they would wait for loops that never end. Clearing the list
// lets the destructor call this again after an explicit Stop.
void TVerifier::Stop() {
  Stopping = true;
  Woken.notify_all();
  for (auto& thread : Threads)
    if (thread.joinable()) thread.join();
  Threads.clear();
}

void TVerifier::Loop() {
  while (!Stopping) {
    bool worked = false;
    // An exception leaving the thread's function would end the whole process; here it is logged
    // and the thread pauses before its next claim.
    try {
      worked = RunOne();
    } catch (const std::exception& e) {
      Log(std::string("verifier: ") + e.what());
    }
    if (worked) continue;
    std::unique_lock lock(Mutex);
    Woken.wait_for(lock, kIdlePoll, [&] { return Stopping.load(); });
  }
}

// True sends Loop straight to the next claim, false makes it pause first. False therefore also
// covers a game that could not be started, where retrying at once would only fail again.
bool TVerifier::RunOne() {
  const std::optional<TJob> claimed = Store.ClaimJob(Options.LeaseSeconds);
  if (!claimed) return false;
  const TJob& job = *claimed;
  const auto start = TClock::now();
  // mkdtemp writes the unique name over the X's in place, hence the writable string.
  std::string folder = (fs::temp_directory_path() / "quenrax-verify-XXXXXX").string();
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for a verification");
  const fs::path recording = fs::path(folder) / "game.rec";
  TRun run;
  {
    std::string text;
    bool tooLarge = false;
    if (Inflate(job.Compressed, kMaxRecordingBytes, text, tooLarge)) {
      // The unnamed stream closes at the end of this statement, so the file is complete before the
      // game opens it.
      std::ofstream(recording, std::ios::binary) << text;
      run = RunGame(job, recording.string());
    } else {
      run.ExitStatus = 4;
      // A made-up report line takes the usual path through the parser and ends as "invalid
      // recording: unreadable".
      run.Output = "verify result=invalid reason=unreadable";
    }
  }
  // Done ahead of the early returns below, so they leave no folder behind.
  fs::remove_all(folder);
  if (run.Stopped) return true;  // the job's lease runs out and another verifier takes it
  // A game that cannot be started says nothing about the recording, so no verdict is stored.
  if (run.ExecFailed) {
    Log("verifier: cannot run " + Options.Game + "; job " + std::to_string(job.Id) + " waits for its lease");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return false;
  }
  std::string limitHit;
  if (run.WallTimeout) limitHit = "over its time limit";
  else if (run.Signal == SIGXCPU || run.Signal == SIGKILL) limitHit = "over its CPU limit";
  else if (run.Signal != 0) limitHit = "the game crashed (signal " + std::to_string(run.Signal) + ")";
  const TVerdict verdict = Decide(job, ParseVerifyReport(run.Output), limitHit, Options.TimeCheck);
  const bool stored = Store.FinishJob(job, verdict);
  const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
  char took[32];
  std::snprintf(took, sizeof took, "%.2f s", seconds);
  Log("verifier: session " + job.Session + " " + std::to_string(job.Frames) + " frames: " + verdict.Verdict +
      (verdict.Reason.empty() ? "" : " (" + verdict.Reason + ")") + " in " + took +
      (stored ? "" : ", not stored: its lease had passed to another verifier"));
  return true;
}

TVerifier::TRun TVerifier::RunGame(const TJob& job, const std::string& recordingPath) {
  const TRunLimits limits = LimitsFor(job.Frames);
  const std::string home = fs::path(recordingPath).parent_path().string();
  std::vector<std::string> args = {Options.Game, "--verify", recordingPath};
  if (!Options.GameDir.empty()) args.insert(args.end(), {"--game-dir", Options.GameDir});
  std::vector<std::string> env = {"HOME=" + home, "TMPDIR=" + home, "PATH=/usr/bin:/bin", "LANG=C.UTF-8",
                                  "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
  if (kSanitizerBuild)
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  // These pointers lead into the strings of `args` and `env`, which must not change from here on.
  // All of it is built before the fork because the child may not allocate memory.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  // The soft limit raises SIGXCPU; a game that survives it gets SIGKILL one second later. RunOne
  // reads both as the CPU limit.
  const rlimit cpu{rlim_t(limits.CpuSeconds), rlim_t(limits.CpuSeconds + 1)};
  const rlimit memory{rlim_t(Options.AddressSpaceBytes), rlim_t(Options.AddressSpaceBytes)};
  const rlimit noCore{0, 0};
  const rlimit files{64, 64};
  const rlimit fileSize{rlim_t(16) << 20, rlim_t(16) << 20};

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a verification");
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec: the server has other threads.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come, so the child checks
    // for itself.
    if (getppid() != parent) _exit(125);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(null, 2);
    close_range(3, ~0U, 0);  // the server's sockets and database stay out of the game's reach
    IsolateNetwork();
    setrlimit(RLIMIT_CPU, &cpu);
    if (!kSanitizerBuild) setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_NOFILE, &files);
    setrlimit(RLIMIT_FSIZE, &fileSize);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held this write end, read would never report the end of the output.
  close(out[1]);
  TRun run;
  if (pid < 0) {
    close(out[0]);
    run.ExecFailed = true;
    return run;
  }
  const auto deadline = TClock::now() + std::chrono::seconds(limits.WallSeconds);
  // A 30 s lease is renewed every 10 s, well before it can run out.
  const auto renewEvery = std::chrono::seconds(std::max(1, Options.LeaseSeconds / 3));
  auto nextRenewal = TClock::now() + renewEvery;
  bool open = true;
  while (open) {
    const auto now = TClock::now();
    if (now >= deadline) {
      run.WallTimeout = true;
      break;
    }
    if (Stopping) {
      run.Stopped = true;
      break;
    }
    if (now >= nextRenewal) {
      nextRenewal = now + renewEvery;
      if (!Store.RenewLease(job, Options.LeaseSeconds)) {
        run.Stopped = true;  // another verifier has it now
        break;
      }
    }
    pollfd wait{out[0], POLLIN, 0};
    // The 200 ms timeout brings the loop back to its deadline, stop and lease checks even when the
    // game prints nothing.
    if (poll(&wait, 1, 200) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    // Output past the cap is still read and dropped, so the game does not block on a full pipe.
    if (n <= 0) open = false;
    else if (run.Output.size() < kMaxOutputBytes) run.Output.append(buffer, std::size_t(n));
  }
  close(out[0]);
  // Still open means the loop was left by a break. The negative pid reaches the whole process
  // group the child made with setpgid.
  if (open) kill(-pid, SIGKILL);
  // A game that closed its output may still run: it gets the rest of its wall time.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (TClock::now() >= deadline || Stopping) {
      run.WallTimeout = !Stopping;
      run.Stopped = Stopping;
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) {
    run.ExitStatus = WEXITSTATUS(status);
    // 127 is also the child's own exit code when execve fails; any output shows that the game did
    // run.
    run.ExecFailed = run.ExitStatus == 127 && run.Output.empty();
  } else if (WIFSIGNALED(status) && !run.WallTimeout && !run.Stopped) {
    // Recorded only when this method did not cut the run short, so its own SIGKILL is not taken
    // for a CPU limit.
    run.Signal = WTERMSIG(status);
  }
  return run;
}

}  // namespace quenrax::scores
