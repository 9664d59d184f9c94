// Every input a fuzzer once broke a reader with, fed to the same entry point the fuzzer drives:
// none may crash (the sanitizer build turns memory faults into failures too), break a property
// of the result, or be turned away without saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FuzzTargets.h"

using namespace quenrax::fuzz;
namespace fs = std::filesystem;

namespace {

const fs::path kFindings = fs::path(QUENRAX_SOURCE_DIR) / "tests" / "fuzz-regressions";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(FuzzRegressions, EachFolderNamesAFuzzer) {
  std::set<std::string> names;
  for (const TFuzzTarget& target : FuzzTargets()) names.insert(target.Name);
  for (const fs::directory_entry& folder : fs::directory_iterator(kFindings))
    EXPECT_TRUE(names.count(folder.path().filename().string())) << folder.path();
}

TEST(FuzzRegressions, EveryFindingIsReadCleanly) {
  int files = 0;
  for (const TFuzzTarget& target : FuzzTargets()) {
    const fs::path folder = kFindings / target.Name;
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
      SCOPED_TRACE(file.path().string());
      const std::vector<std::uint8_t> bytes = ReadBytes(file.path());
      const TFuzzResult result = target.Entry(bytes.data(), bytes.size());
      EXPECT_EQ(result.Broken, "");
      if (target.HasErrorText && !result.Accepted) {
        EXPECT_NE(result.Error, "");
      }
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no findings under " << kFindings;
}
