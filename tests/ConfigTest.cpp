#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Config.h"
#include "online/TextCodec.h"
#include "TestFiles.h"

using namespace quenrax;
using namespace quenrax::test;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Encodes each value as one CR LF line, the way the game writes them.
std::string EncodedLines(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += EncodeText(value) + "\r\n";
  return text;
}

// Defaults that differ from what the files below give, so "kept" is visible.
TConfigData NamedDefaults() {
  TConfigData d;
  d.PlayerName = "Prev";
  d.HiScoreName = "PrevHi";
  return d;
}

}  // namespace

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("quenrax-config-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / ConfigFileName;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, file;
};

TEST(ConfigPadding, PadAndUnpad) {
  struct Case { std::string name, padded, unpadded; };
  const Case cases[] = {
      {"", "", ""},           {"Bob", "Bob%%", "Bob"},        {"Alice", "Alice", "Alice"},
      {"Bob%", "Bob%%", "Bob"}, {"Alice%", "Alice%%%%%", "Alice"}, {"%%%", "%%%%%", ""},
      {"a%b", "a%b%%", "a%b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadName(c.name), c.padded) << c.name;
    EXPECT_EQ(PadName(c.padded), c.padded) << c.name;
    EXPECT_EQ(UnpadName(c.padded), c.unpadded) << c.name;
  }
}

TEST_F(ConfigFile, WritesTheTwentyFiveLinesOfTheDefaults) {
  std::string error;
  ASSERT_TRUE(SaveConfig(file, TConfigData{}, error)) << error;
  std::vector<std::string> expected = {"true%%%%%%", "true", "true", "", ""};
  for (int n = 1; n <= 10; ++n) {
    expected.push_back("Anonymous%");
    expected.push_back(PadName(std::to_string(1100 - 100 * n)));
  }
  EXPECT_EQ(ReadText(file), EncodedLines(expected));
  EXPECT_FALSE(fs::exists(dir / "Config.cfg.tmp"));

  const std::string text = ReadText(file);
  EXPECT_EQ(text.find("\r\n"), 16u);                     // line 1
  EXPECT_EQ(text.compare(18, 9, std::string(EncodeText("true")) + "\r\n"), 0);  // line 2
}

TEST_F(ConfigFile, SaveThenLoadRoundTrips) {
  TConfigData data;
  data.FullScreen = false;
  data.MusicOn = false;
  data.SoundOn = true;
  data.PlayerName = "\xC8\xE3\xF0\xEE\xEA";  // cp1251, exactly five bytes
  data.HiScoreName = "Pilot";
  InsertHiScore(data.HiScores, "Ace", 123456);
  InsertHiScore(data.HiScores, "", 450);  // an empty name keeps the row's old name on reading
  std::string error;
  ASSERT_TRUE(SaveConfig(file, data, error)) << error;

  TConfigData expected = data;
  expected.HiScores[7].Name = "Anonymous";  // the default of row 8
  EXPECT_EQ(LoadConfig(file, TConfigData{}), expected);

  data.SoundOn = false;
  data.FullScreen = true;
  ASSERT_TRUE(SaveConfig(file, data, error)) << error;  // replaces the old file
  const TConfigData again = LoadConfig(file, TConfigData{});
  EXPECT_FALSE(again.SoundOn);
  EXPECT_TRUE(again.FullScreen);
}

TEST_F(ConfigFile, NamesLoseTrailingPercentAfterSaveAndLoad) {
  TConfigData data;
  data.PlayerName = "Bob%";
  data.HiScoreName = "%%%%%";
  data.HiScores[0].Name = "Alice%";
  std::string error;
  ASSERT_TRUE(SaveConfig(file, data, error)) << error;
  const TConfigData read = LoadConfig(file, NamedDefaults());
  EXPECT_EQ(read.PlayerName, "Bob");
  EXPECT_EQ(read.HiScoreName, "");
  EXPECT_EQ(read.HiScores[0].Name, "Alice");
}

TEST_F(ConfigFile, MissingOrUnreadableFileKeepsEveryDefault) {
  TConfigData defaults = NamedDefaults();
  defaults.MusicOn = false;
  EXPECT_EQ(LoadConfig(file, defaults), defaults);         // missing
  EXPECT_EQ(LoadConfig(dir / "no" / ConfigFileName, defaults), defaults);
  fs::create_directory(file);                             // exists but cannot be read
  EXPECT_EQ(LoadConfig(file, defaults), defaults);
}

TEST_F(ConfigFile, ShortFileReadsMissingLinesAsEmpty) {
  WriteFile(file, EncodedLines({"false%%%%%", "false"}));
  TConfigData read = LoadConfig(file, NamedDefaults());
  EXPECT_FALSE(read.FullScreen);
  EXPECT_FALSE(read.MusicOn);
  EXPECT_TRUE(read.SoundOn);
  EXPECT_EQ(read.PlayerName, "");  // missing line 4 empties the name
  EXPECT_EQ(read.HiScoreName, "");
  EXPECT_EQ(read.HiScores, DefaultHiScores());

  WriteFile(file, EncodedLines({"true%%%%%%", "true", "false", "Bob%%", "Pilot", "Zed%%",
                                "2000%", "Yan%%"}));
  read = LoadConfig(file, NamedDefaults());
  EXPECT_TRUE(read.FullScreen && read.MusicOn && !read.SoundOn);
  EXPECT_EQ(read.PlayerName, "Bob");
  EXPECT_EQ(read.HiScoreName, "Pilot");
  EXPECT_EQ(read.HiScores[0], (THiScoreEntry{"1", "Zed", "2000"}));
  EXPECT_EQ(read.HiScores[1], (THiScoreEntry{"2", "Yan", "900"}));  // points line missing
  for (int i = 2; i < 10; ++i) EXPECT_EQ(read.HiScores[i], DefaultHiScores()[i]);

  WriteFile(file, "");
  read = LoadConfig(file, NamedDefaults());
  EXPECT_EQ(read.PlayerName, "");
  EXPECT_TRUE(read.FullScreen && read.MusicOn && read.SoundOn);
}

TEST_F(ConfigFile, OptionWordsAndTheUnpaddedLines) {
  struct Case { std::string line1, line2; bool fullScreen, musicOn; };
  const Case cases[] = {
      {"false%%%%%", "false", false, false},
      {"true%%%%%%", "true", true, true},     // line 2 "true" reads "\0true": not "false"
      {"true", "false%%%%%", false, true},    // unpadded "true" reads "\0true"; line 2 keeps "%"
      {"yes%%%%%%%", "FALSE", false, true},   // any other word changes nothing
  };
  for (const auto& c : cases) {
    WriteFile(file, EncodedLines({c.line1, c.line2, "false"}));
    TConfigData windowed;
    windowed.FullScreen = false;
    const TConfigData read = LoadConfig(file, windowed);
    EXPECT_EQ(read.FullScreen, c.fullScreen) << c.line1;
    EXPECT_EQ(read.MusicOn, c.musicOn) << c.line2;
    EXPECT_FALSE(read.SoundOn);
  }
}

TEST_F(ConfigFile, GarbledLinesKeepWhatTheyCannotGive) {
  std::string text = "!!!*\r\n";                               // line 1: nothing left
  text += "#" + EncodeText("false") + "#\n";                   // stray characters, LF only
  text += EncodeText("false") + "\r\n";
  text += "bob\r\n";                                           // lower case: skipped, empty
  text += EncodeText("Pilot") + "\r\n";
  const std::vector<std::string> table = {
      "Ann%%", "12x4%",              // points not a number: name taken, points kept
      "%%%%%", "5000%",              // name only "%": name kept, points taken
      "Cid%%", "99999999999%%%%",    // beyond int32
      "Dee%%", "-5%%%",              // negative but a decimal integer
      "Eve%%", "",                   // empty points line
  };
  for (const std::string& value : table) text += EncodeText(value) + "\r\n";
  text += std::string("\x00\xFF\x1A", 3) + "\r\n";  // binary junk as entry 6's name
  WriteFile(file, text);

  const TConfigData read = LoadConfig(file, NamedDefaults());
  EXPECT_TRUE(read.FullScreen);
  EXPECT_FALSE(read.MusicOn);
  EXPECT_FALSE(read.SoundOn);
  EXPECT_EQ(read.PlayerName, "");
  EXPECT_EQ(read.HiScoreName, "Pilot");
  const THiScoreTable& h = read.HiScores;
  EXPECT_EQ(h[0], (THiScoreEntry{"1", "Ann", "1000"}));
  EXPECT_EQ(h[1], (THiScoreEntry{"2", "Anonymous", "5000"}));
  EXPECT_EQ(h[2], (THiScoreEntry{"3", "Cid", "800"}));
  EXPECT_EQ(h[3], (THiScoreEntry{"4", "Dee", "-5"}));
  EXPECT_EQ(h[4], (THiScoreEntry{"5", "Eve", "600"}));
  EXPECT_EQ(h[5], DefaultHiScores()[5]);
}

// An oversized file is never overwritten by the next save: it is set aside whole.
TEST_F(ConfigFile, OversizedFileReadsLikeAnUnreadableOneAndIsKeptAside) {
  const std::string big = EncodedLines({"false%%%%%"}) + std::string(2 << 20, 'A');
  WriteFile(file, big);
  EXPECT_EQ(LoadConfig(file, NamedDefaults()), NamedDefaults());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadText(dir / "Config.cfg.bad"), big);
  std::string error;
  ASSERT_TRUE(SaveConfig(file, TConfigData{}, error)) << error;
  EXPECT_EQ(ReadText(dir / "Config.cfg.bad"), big);
}

// Over-long names (the fields take 12 characters) are cut on reading, so they cannot grow the
// file save after save; a temporary file left by a killed save is removed.
TEST_F(ConfigFile, LongNamesAreCutAndAStaleTemporaryFileGoes) {
  const std::string longName(5000, 'N');
  std::vector<std::string> lines = {"false%%%%%", "true", "true", longName, longName, longName, "900%%"};
  WriteFile(file, EncodedLines(lines));
  WriteFile(dir / "Config.cfg.tmp", "half a save");
  const TConfigData read = LoadConfig(file, NamedDefaults());
  EXPECT_EQ(read.PlayerName, std::string(NameFieldLength, 'N'));
  EXPECT_EQ(read.HiScoreName, std::string(NameFieldLength, 'N'));
  EXPECT_EQ(read.HiScores[0].Name, std::string(NameFieldLength, 'N'));
  EXPECT_FALSE(fs::exists(dir / "Config.cfg.tmp"));
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(ConfigFile, FailedSaveKeepsTheOldFile) {
  const std::string old = EncodedLines({"false%%%%%"});
  WriteFile(file, old);
  TConfigData data;
  std::string error;

  fs::create_directory(dir / "Config.cfg.tmp");  // the temporary file cannot be created
  EXPECT_FALSE(SaveConfig(file, data, error));
  EXPECT_NE(error.find("Config.cfg.tmp"), std::string::npos) << error;
  EXPECT_EQ(ReadText(file), old);
  fs::remove(dir / "Config.cfg.tmp");

  error.clear();
  EXPECT_FALSE(SaveConfig(dir / "missing" / ConfigFileName, data, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir / "missing"));

  // The rename fails: the temporary file is cleaned up.
  const fs::path blocked = dir / "blocked";
  fs::create_directories(blocked / ConfigFileName / "inside");
  error.clear();
  EXPECT_FALSE(SaveConfig(blocked / ConfigFileName, data, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(blocked / "Config.cfg.tmp"));
  EXPECT_TRUE(fs::is_directory(blocked / ConfigFileName / "inside"));
}

TEST_F(ConfigFile, SaveIntoAReadOnlyFolderFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const std::string old = EncodedLines({"false%%%%%"});
  WriteFile(file, old);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(SaveConfig(file, TConfigData{}, error));
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadText(file), old);
}
