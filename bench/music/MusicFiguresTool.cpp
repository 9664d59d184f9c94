// quenrax-music-figures FILE.xm...: one line of figures per module, as docs/content.md lists them.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "MusicFigures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quenrax-music-figures FILE.xm...\n");
    return 2;
  }
  std::printf("%-12s %8s %9s %8s %9s %8s %8s %15s\n", "module", "loop s", "centroid", ">6k %", "side/mid",
              "peak", "rms", "seconds rms");
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 1;
    }
    try {
      const auto f = quenrax::music::MeasureModule(bytes);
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
