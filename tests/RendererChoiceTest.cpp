// Without --renderer the game keeps OpenGL on a real GPU and takes the software renderer when
// the GL driver draws on the CPU, saying so once on stderr; --renderer gl keeps GL anyway. The
// driver's name is faked through QUENRAX_GL_RENDERER, so the test holds on any machine. Runs
// the real game in a window (xvfb-run -a).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"

using namespace quenrax::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotice = "OpenGL draws in software here";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(RendererChoice, SoftwareRasterizerTakesTheSoftwareRendererUnlessGlIsAsked) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs a display (xvfb-run -a)";
  struct TCase {
    const char* Name;
    const char* Renderer;      // QUENRAX_GL_RENDERER
    std::vector<std::string> Options;
    std::size_t Notices;
  };
  const TCase cases[] = {
      {"llvmpipe, default", "llvmpipe (LLVM 15.0.6, 256 bits)", {}, 1},
      {"softpipe, default", "softpipe", {}, 1},
      {"a GPU, default", "Some GPU 9000/PCIe", {}, 0},
      {"llvmpipe, --renderer gl", "llvmpipe (LLVM 15.0.6, 256 bits)", {"--renderer", "gl"}, 0},
  };
  std::string configs[2];
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path work = fs::temp_directory_path() / ("quenrax-renderer-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "config");
    const fs::path shot = work / "frame.png";
    std::vector<std::string> args = {kBinary.string(), "--windowed",  "--no-audio", "--seed", "1",
                                     "--game-dir",     QUENRAX_BINARY_DIR, "--config-dir", (work / "config").string(),
                                     "--screenshot",   "30:" + shot.string()};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    ::setenv("QUENRAX_GL_RENDERER", c.Renderer, 1);
    const pid_t game = Spawn(args, work / "stderr.txt");
    ::unsetenv("QUENRAX_GL_RENDERER");
    WaitFor(std::chrono::seconds(60), [&] { return fs::exists(shot); });
    StopProcess(game);
    const std::string errors = ReadText(work / "stderr.txt");
    EXPECT_TRUE(fs::exists(shot)) << "no frame drawn: " << errors;
    EXPECT_EQ(Count(errors, kNotice), c.Notices) << errors;
    // The choice made at start is never written to the settings.
    const std::string config = ReadText(work / "config" / "Config.cfg");
    configs[c.Notices] = config;
    fs::remove_all(work);
  }
  EXPECT_EQ(configs[0], configs[1]);
}
