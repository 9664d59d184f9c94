// quenrax-music-figures [--rate HZ] FILE.xm...: one line of figures per module, as
// docs/content.md lists them. --rate 22050 measures what the game's mixing keeps.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "MusicFigures.h"

int main(int argc, char** argv) {
  int rate = quenrax::music::kFigureRate, first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--rate") == 0) {
    rate = std::atoi(argv[2]);
    first = 3;
  }
  if (first >= argc || rate < 8000 || rate > 192000) {
    std::fprintf(stderr, "usage: quenrax-music-figures [--rate HZ] FILE.xm...\n");
    return 2;
  }
  std::printf("%-12s %8s %9s %8s %9s %8s %8s %15s\n", "module", "loop s", "centroid", ">6k %", "side/mid",
              "peak", "rms", "seconds rms");
  for (int i = first; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 1;
    }
    try {
      const auto f = quenrax::music::MeasureModule(bytes, rate);
      std::printf("%-12s %8.1f %6.0f Hz %8.2f %6.1f dB %8.1f %8.1f %7.1f..%5.1f\n", argv[i], f.LoopSeconds,
                  f.CentroidHz, 100.0 * f.ShareAbove6k, f.SideToMidDb, f.PeakDbfs, f.RmsDbfs, f.QuietestSecondDbfs,
                  f.LoudestSecondDbfs);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
      return 1;
    }
  }
  return 0;
}
