/*
 * Checks the settings file from its text form up to the notices shown to the player. Fixed values
 * are saved, or stored text is decoded, and the result is compared with expected bytes or an
 * expected TConfigData. The decoding tests hand strings to DecodeConfig, while the ConfigFile
 * fixture gives each of its tests a folder for SaveConfig, LoadConfig and the TConfigFile object.
 * Many expectations come from table.cfg through FixtureData and FixtureRows, so a change to that
 * stored table must be matched in both. The last tests depend on order, as each load or save
 * leaves files and notices that the next step builds on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Replaces any earlier content. The stream is a temporary, so it is flushed and closed by the end
// of the statement and the bytes can be read back at once. Binary mode keeps CR and LF as given. A
// symlink at the path is written through to its target.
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

// Gives each test an empty folder and the path of a settings file that does not exist yet. A test
// that wants a file there has to create it.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep test processes running side by side out of each other's
    // folders. An earlier process may have had the same id, so leftovers are removed first.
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
  // Names are filled with % up to a multiple of five bytes: Bob (3) gets two, Alice (5) none, and
  // Alice% (6) four more to reach 10. An empty name stays empty. Unpadding strips the whole run of
  // % at the end, including one the player typed, but leaves the one inside a%b.
  const Case cases[] = {
      {"", "", ""},           {"Bob", "Bob%%", "Bob"},        {"Alice", "Alice", "Alice"},
      {"Bob%", "Bob%%", "Bob"}, {"Alice%", "Alice%%%%%", "Alice"}, {"%%%", "%%%%%", ""},
      {"a%b", "a%b%%", "a%b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadName(c.name), c.padded) << c.name;
    // Padding a padded name must change nothing, since its length is already a multiple of five.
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
  // The default scores run from 1000 to 100. With 123456 inserted on top, 500 moves to row 7 and
  // 400 to row 8, so 450 lands in row 8, index 7. Its empty name is read back as that row's
  // default.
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
  // The defaults carry other names, so the empty HiScoreName below must come from the file: a
  // stored %%%%% is read as an empty name and does not fall back to PrevHi.
  const TConfigData read = LoadConfig(file, NamedDefaults());
  EXPECT_EQ(read.PlayerName, "Bob");
  EXPECT_EQ(read.HiScoreName, "");
  EXPECT_EQ(read.HiScores[0].Name, "Alice");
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

  // Cleared so that the message checked below belongs to this call. A missing folder is an error,
  // and saving must not create it.
  error.clear();
  EXPECT_FALSE(SaveConfig(dir / "missing" / ConfigFileName, data, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir / "missing"));

  // The rename fails: the temporary file is cleaned up.
  const fs::path blocked = dir / "blocked";
  // A file cannot be renamed over a folder that has something in it, so here the temporary file
  // gets written and the last step is the one that fails.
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
  // Write permission comes back before the checks, because TearDown could not empty the folder
  // without it.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadText(file), old);
}

// ---- Reading what is there, and only what can be trusted -----------------------------------

namespace {

const fs::path kFixtures = fs::path(QUENRAX_SOURCE_DIR) / "tests" / "config";

// What tests/config/table.cfg holds: a table and settings that differ from every default.
TConfigData FixtureData() {
  TConfigData d;
  d.FullScreen = false;
  d.MusicOn = false;
  d.PlayerName = "Ann Lee";
  d.HiScoreName = "Mika";
  const std::pair<const char*, int> rows[10] = {{"Zed", 98765}, {"Ann Lee", 54321}, {"Mika", 12000},
                                                {"\xC1\xEE\xF0\xE0", 9000}, {"Mika", 7600}, {"Anonymous", 500},
                                                {"Pilot", 420}, {"Kai", 300}, {"Anonymous", 200}, {"Ole", 100}};
  // A row is three strings, its number counted from 1, the name and the score, so the first is
  // "1", "Zed", "98765".
  for (int k = 0; k < 10; ++k) d.HiScores[k] = {std::to_string(k + 1), rows[k].first, std::to_string(rows[k].second)};
  return d;
}

// The fixture's first `rows` table rows over the defaults, with the fixture's settings.
TConfigData FixtureRows(int rows) {
  TConfigData d = FixtureData();
  for (int k = rows; k < 10; ++k) d.HiScores[k] = DefaultHiScores()[k];
  return d;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not matched again. The searched text must not be empty, as it would be found at every position
// and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(ConfigDecoding, TheFixtureDecodesWholeAndSavesBackByteForByte) {
  const std::string stored = ReadText(kFixtures / "table.cfg");
  const TConfigDecoding read = DecodeConfig(stored, TConfigData{});
  EXPECT_EQ(read.Fault, "");
  EXPECT_EQ(read.Data, FixtureData());

  const fs::path file = fs::temp_directory_path() / ("quenrax-config-fixture-" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(SaveConfig(file, read.Data, error)) << error;
  EXPECT_EQ(ReadText(file), stored);  // the stored form is unchanged
  fs::remove(file);
}

TEST(ConfigDecoding, OtherLineEndsAndAByteOrderMarkReadTheSame) {
  const std::string stored = ReadText(kFixtures / "table.cfg");
  const std::string bom = "\xEF\xBB\xBF";
  // None of these forms counts as damage: Fault has to stay empty as well, not just the data
  // equal.
  const std::pair<const char*, std::string> cases[] = {
      {"LF", Replace(stored, "\r\n", "\n")},
      {"CR", Replace(stored, "\r\n", "\r")},
      {"BOM, CR LF", bom + stored},
      {"BOM, CR", bom + Replace(stored, "\r\n", "\r")},
      {"no end on the last line", stored.substr(0, stored.size() - 2)},
  };
  for (const auto& [what, text] : cases) {
    const TConfigDecoding read = DecodeConfig(text, TConfigData{});
    EXPECT_EQ(read.Fault, "") << what;
    EXPECT_EQ(read.Data, FixtureData()) << what;
  }
}

// A damaged file gives its settings and the rows before the first bad line; the rest keeps the
// defaults, and the fault names the first bad line.
TEST(ConfigDecoding, DamageKeepsTheSettingsAndTheRowsBeforeIt) {
  const std::string stored = ReadText(kFixtures / "table.cfg");
  std::vector<std::string> lines;
  // Relies on the fixture ending in CR LF. Without it the last find gives npos, npos + 2 wraps
  // round to 1, and the loop starts again from there without end.
  for (std::size_t at = 0; at < stored.size(); at = stored.find("\r\n", at) + 2)
    lines.push_back(stored.substr(at, stored.find("\r\n", at) - at));
  ASSERT_EQ(lines.size(), 25u);
  // The number counts from 1, as in the fault messages. The replacement may hold a line end
  // itself, which adds a line and shifts those after it.
  auto with = [&lines](int number, const std::string& line) {
    std::string text;
    for (int n = 1; n <= 25; ++n) text += (n == number ? line : lines[n - 1]) + "\r\n";
    return text;
  };
  auto firstLines = [&lines](int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += lines[n] + "\r\n";
    return text;
  };
  auto settingsFromDefaults = [](TConfigData d) {
    const TConfigData defaults;
    d.FullScreen = defaults.FullScreen, d.MusicOn = defaults.MusicOn, d.PlayerName = defaults.PlayerName;
    d.HiScoreName = defaults.HiScoreName;
    return d;
  };
  struct Case { const char* what; std::string text; std::string fault; TConfigData expected; };
  // A bad settings line costs that one setting, which falls back to its default, while the ten
  // rows are still read. A bad table line ends the reading of rows.
  TConfigData unpaddedTrue = FixtureData();
  unpaddedTrue.FullScreen = true;  // the default stays
  TConfigData noPlayer = FixtureData();
  noPlayer.PlayerName = "";
  const Case cases[] = {
      {"a byte of row 4's name turned into a line break (the rest shifts)", ReadText(kFixtures / "newline-in-name.cfg"),
       "line 12 is not a name", FixtureRows(3)},
      {"a blank line after row 2", with(9, lines[8] + "\r\n"), "line 11 is not a score", FixtureRows(2)},
      {"cut in half", stored.substr(0, stored.size() / 2), "line 13 is not a score", FixtureRows(3)},
      {"cut after row 6", firstLines(17), "line 18 is missing", FixtureRows(6)},
      {"in lower case", [&] { std::string t = stored; for (char& c : t) c = char(std::tolower(c)); return t; }(),
       "line 1 is not the screen mode", settingsFromDefaults(FixtureRows(0))},
      {"a line too many", stored + "\r\n", "26 lines instead of 25", FixtureData()},
      {"line 1 unpadded", with(1, EncodeText("false")), "line 1 is not the screen mode", unpaddedTrue},
      {"line 4 with a control character", with(4, EncodeText("Ann\x01L")), "line 4 is not a name", noPlayer},
      {"a name over 12 characters", with(14, EncodeText(PadName("Thirteen char"))), "line 14 is not a name", FixtureRows(4)},
      {"a score with a sign", with(15, EncodeText("+7600")), "line 15 is not a score", FixtureRows(4)},
      {"a score with a leading zero", with(15, EncodeText("07600")), "line 15 is not a score", FixtureRows(4)},
      {"a score over 2^31-1", with(15, EncodeText("2147483648%%%%%")), "line 15 is not a score", FixtureRows(4)},
      {"a negative score", with(15, EncodeText("-7600")), "line 15 is not a score", FixtureRows(4)},
      {"an empty score", with(15, ""), "line 15 is not a score", FixtureRows(4)},
      {"stray characters in a score line", with(15, "#" + lines[14]), "line 15 is not a score", FixtureRows(4)},
      {"padding bits that are not zero", with(3, "V" + lines[2].substr(1)), "line 3 is not the sound switch",
       FixtureData()},
  };
  for (const Case& c : cases) {
    const TConfigDecoding read = DecodeConfig(c.text, TConfigData{});
    EXPECT_EQ(read.Fault, c.fault) << c.what;
    EXPECT_EQ(read.Data, c.expected) << c.what;
  }
}

// The damage of every kind at every place: either it shows, or nothing was lost.
TEST(ConfigDecoding, NoDamageGoesUnnoticedWhileChangingARow) {
  const std::string stored = ReadText(kFixtures / "table.cfg");
  const TConfigData whole = FixtureData();
  auto check = [&whole](const std::string& what, const std::string& text) {
    const TConfigDecoding read = DecodeConfig(text, TConfigData{});
    // Silence is allowed if the data came out whole, as when a cut takes just the last byte of the
    // final line end.
    EXPECT_TRUE(!read.Fault.empty() || read.Data == whole) << what;
  };
  for (std::size_t at = 0; at < stored.size(); ++at) {
    std::string text = stored;
    text[at] = '\n';
    check("line break at " + std::to_string(at), text);
    check("blank line at " + std::to_string(at), stored.substr(0, at) + "\r\n" + stored.substr(at));
    check("cut at " + std::to_string(at), stored.substr(0, at));
  }
  // A fixed seed makes each run try the same damage, so a failure can be repeated from its run
  // number. The unsigned product wraps by definition, and the upper 16 bits are used because the
  // low bits of such a generator repeat after a few steps.
  std::uint32_t random = 12345;
  auto next = [&random] { return random = random * 1103515245u + 12345u, random >> 16; };
  for (int run = 0; run < 200; ++run) {
    std::string flipped = stored;
    // Positions may repeat, so two flips can cancel out. The check still holds, as undamaged text
    // decodes whole.
    for (int i = 0; i < 10; ++i) flipped[next() % flipped.size()] ^= char(1 << (next() % 8));
    check("10 flipped bytes, run " + std::to_string(run), flipped);
    std::string noise(next() % 600, '\0');
    for (char& c : noise) c = char(next());
    check("random bytes, run " + std::to_string(run), noise);
  }
}

// ---- The file on disk ----------------------------------------------------------------------

TEST_F(ConfigFile, AMissingFileGivesTheDefaultsSilently) {
  const TConfigData defaults = NamedDefaults();
  TConfigReport report;
  EXPECT_EQ(LoadConfig(file, defaults, &report), defaults);
  // A missing folder counts the same as a missing file. Both calls share one report, which must
  // stay without a notice.
  EXPECT_EQ(LoadConfig(dir / "no" / ConfigFileName, defaults, &report), defaults);
  EXPECT_EQ(report.Notice, "");
  EXPECT_FALSE(fs::exists(dir / "Config.cfg.bad"));
}

// Whatever the damage, the file is kept as Config.cfg.bad, said once, and what could be read is
// used; the next save cannot destroy it.
TEST_F(ConfigFile, EveryDamageIsKeptAsBadAndSaid) {
  const std::string stored = ReadText(kFixtures / "table.cfg");
  // rows is how many table rows survive. regular marks files that can be read for comparison:
  // opening the FIFO would block, and /dev/zero has no end.
  struct Case { const char* what; std::function<void()> make; int rows; bool regular; };
  const Case cases[] = {
      {"a line break in a name", [&] { fs::copy_file(kFixtures / "newline-in-name.cfg", file); }, 3, true},
      {"cut in half", [&] { WriteFile(file, stored.substr(0, stored.size() / 2)); }, 3, true},
      {"over 1 MiB", [&] { WriteFile(file, stored + std::string(1 << 20, 'A')); }, 0, true},
      {"random bytes", [&] { WriteFile(file, std::string("\x01\xFE\r\n\x7F", 5)); }, 0, true},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, 0, false},
      {"a symlink to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, 0, false},
      {"a folder", [&] { fs::create_directory(file); }, 0, false},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty folder, since a copy left by the case before would push the
    // next one to the name Config.cfg.bad.1.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make();
    const std::string before = c.regular ? ReadText(file) : "";
    TConfigReport report;
    testing::internal::CaptureStderr();
    const TConfigData read = LoadConfig(file, TConfigData{}, &report);
    const std::string said = testing::internal::GetCapturedStderr();
    const fs::path bad = dir / "Config.cfg.bad";
    EXPECT_EQ(report.KeptAs, bad) << c.what;
    EXPECT_FALSE(report.KeepsUnsafeFile) << c.what;
    // symlink_status looks at the link and not at its target, so for /dev/zero this shows that the
    // link itself was moved.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << c.what;
    EXPECT_TRUE(fs::exists(fs::symlink_status(bad))) << c.what;
    if (c.regular) {
      EXPECT_EQ(ReadText(bad), before) << c.what;
    }
    EXPECT_EQ(said, "quenrax: " + report.Notice + "\n") << c.what;
    EXPECT_NE(said.find(bad.string()), std::string::npos) << c.what;
    // With no rows the settings are expected to be defaults too, which FixtureRows(0) would not
    // give. That includes the file over 1 MiB, although it begins with the complete fixture.
    EXPECT_EQ(read, c.rows > 0 ? FixtureRows(c.rows) : TConfigData{}) << c.what;
  }
}

// A symlink to a good file is read through; an older damaged copy is never replaced.
TEST_F(ConfigFile, SymlinksAreFollowedToFilesAndOlderBadCopiesStay) {
  fs::create_symlink(kFixtures / "table.cfg", file);
  EXPECT_EQ(LoadConfig(file, TConfigData{}), FixtureData());
  EXPECT_TRUE(fs::is_symlink(file));

  // Removes the link and not its target. If it stayed, the write to file below would go through it
  // and overwrite table.cfg in the source tree.
  fs::remove(file);
  WriteFile(dir / "Config.cfg.bad", "older");
  WriteFile(file, "newer");
  TConfigReport report;
  testing::internal::CaptureStderr();
  LoadConfig(file, TConfigData{}, &report);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(report.KeptAs, dir / "Config.cfg.bad.1");
  EXPECT_EQ(ReadText(dir / "Config.cfg.bad"), "older");
  EXPECT_EQ(ReadText(dir / "Config.cfg.bad.1"), "newer");
}

TEST_F(ConfigFile, AStaleTemporaryFileGoes) {
  fs::copy_file(kFixtures / "table.cfg", file);
  WriteFile(dir / "Config.cfg.tmp", "half a save");
  // Loading itself clears away the leftover temporary file. The settings come from Config.cfg,
  // which is intact and so is not set aside.
  EXPECT_EQ(LoadConfig(file, TConfigData{}), FixtureData());
  EXPECT_FALSE(fs::exists(dir / "Config.cfg.tmp"));
  EXPECT_FALSE(fs::exists(dir / "Config.cfg.bad"));
}

// The game's side: a file that cannot be set aside is never saved over, and a failed save stays
// the menus' notice until a save succeeds.
TEST_F(ConfigFile, TheNoticeFollowsTheLastSave) {
  TConfigFile config;
  config.Load(file, TConfigData{});
  EXPECT_TRUE(config.NoticeLines().empty());
  WriteFile(file, "damaged");
  testing::internal::CaptureStderr();
  config.Load(file, TConfigData{});
  testing::internal::GetCapturedStderr();
  // A notice is two lines, the message and then the folder.
  const std::vector<std::string> setAside = {"Damaged Config.cfg kept as Config.cfg.bad in", dir.string()};
  EXPECT_EQ(config.NoticeLines(), setAside);

  // A folder with something in it holds the temporary file's name, so saves fail until it is
  // removed below.
  fs::create_directories(dir / "Config.cfg.tmp" / "blocked");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(config.Save(file, TConfigData{}));
  // The second failure must add no line to stderr. The notice about the failed save takes the
  // place of the one about the damaged file, and ReportAtExit says the failure once more in other
  // words.
  EXPECT_FALSE(config.Save(file, TConfigData{}));
  config.ReportAtExit();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(config.NoticeLines(), (std::vector<std::string>{"NOT SAVED: cannot write to", dir.string()}));
  EXPECT_NE(said.find("could not save Config.cfg"), std::string::npos) << said;
  EXPECT_NE(said.find("NOT saved"), std::string::npos) << said;
  EXPECT_EQ(said.find("could not save"), said.rfind("could not save")) << "said once while playing:\n" << said;

  fs::remove_all(dir / "Config.cfg.tmp");
  EXPECT_TRUE(config.Save(file, TConfigData{}));
  EXPECT_EQ(config.NoticeLines(), setAside);  // still worth knowing for the rest of the run

  if (::geteuid() == 0) return;  // root can rename anything out of a read-only folder
  WriteFile(file, "damaged");
  // Without write permission on the folder the damaged file cannot be renamed, so Load has to
  // leave it where it is.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  testing::internal::CaptureStderr();
  config.Load(file, TConfigData{});
  // The folder is writable again before the save, so the refusal comes from what Load remembered
  // and not from the permissions. The damaged bytes must still be there afterwards.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_FALSE(config.Save(file, TConfigData{}));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadText(file), "damaged");
}
