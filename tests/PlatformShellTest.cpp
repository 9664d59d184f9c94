/*
 * Checks the handling of shortcut files and addresses: which URL is extracted from a shortcut,
 * which files the bounded reader accepts, and which addresses are refused for opening. The tests
 * write real files, a folder and a named pipe to the temporary directory and remove them at the
 * end. A refusal shows as an empty string from ReadShortcutUrl and as false from the other
 * functions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(PlatformShell, ShortcutYieldsOnlyWebUrls) {
  struct Case {
    const char* content;
    const char* expected;
  };
  // Section and key names match in any case, while the address keeps its own. BASEURL must not
  // pass for URL, a scheme with nothing after it yields nothing, and a tab inside the address
  // rejects it.
  const Case cases[] = {
      {"[InternetShortcut]\nURL=http://example.com/play\n", "http://example.com/play"},
      {"[InternetShortcut]\r\nURL=https://example.com/a?b=c\r\n", "https://example.com/a?b=c"},
      {"[internetshortcut]\nurl=HTTPS://Example.com\n", "HTTPS://Example.com"},
      {"[DEFAULT]\nBASEURL=http://other\n[InternetShortcut]\nIconIndex=0\nURL=http://example.com", "http://example.com"},
      {"[InternetShortcut]\nURL=file:///etc/passwd\n", ""},
      {"[InternetShortcut]\nURL=javascript:alert(1)\n", ""},
      {"[InternetShortcut]\nURL=cmd; rm -rf ~\n", ""},
      {"[InternetShortcut]\nURL=http://a\tb\n", ""},
      {"[InternetShortcut]\nURL=http://\n", ""},
      {"URL=http://example.com\n", ""},                                  // no section
      {"[Other]\nURL=http://example.com\n[InternetShortcut]\n", ""},      // URL in another section
      {"[InternetShortcut]\nIconFile=x.ico\n", ""},
      {"", ""},
  };
  const fs::path file = fs::temp_directory_path() / ("quenrax-shortcut-" + std::to_string(getpid()) + ".url");
  for (const Case& c : cases) {
    // Opening truncates the file, so a case never sees its predecessor's text; the temporary
    // stream is closed before the read.
    std::ofstream(file, std::ios::binary) << c.content;
    EXPECT_EQ(ReadShortcutUrl(file), c.expected) << c.content;
  }
  fs::remove(file);
  EXPECT_EQ(ReadShortcutUrl(file), "");  // missing file
}

// Shortcut, publisher and online files are read only when they are small regular files: a
// named pipe in their place must not block the game, a huge file must not be read.
TEST(PlatformShell, SmallFileReaderRefusesPipesFoldersAndFloods) {
  const fs::path dir = fs::temp_directory_path() / ("quenrax-small-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "small.url", std::ios::binary) << "[InternetShortcut]\nURL=http://example.com\n";
  // Twice the limit of 1000 passed to the reader below.
  std::ofstream(dir / "big", std::ios::binary) << std::string(2000, 'x');
  // Asserted, because without the pipe its case would pass merely as a missing file. Nobody writes
  // to it, so a plain blocking open for reading would hang here.
  ASSERT_EQ(::mkfifo((dir / "pipe.url").c_str(), 0600), 0);
  struct Case {
    const char* Name;
    bool Read;
  };
  for (const Case& c : {Case{"small.url", true}, Case{"big", false}, Case{"pipe.url", false}, Case{"folder", false},
                        Case{"missing", false}}) {
    // A marker that shows whether a refused read left the caller's string alone.
    std::string text = "untouched";
    EXPECT_EQ(ReadSmallFile(dir / c.Name, 1000, text), c.Read) << c.Name;
    if (!c.Read) {
      EXPECT_EQ(text, "untouched") << c.Name;
    }
  }
  EXPECT_EQ(ReadShortcutUrl(dir / "small.url"), "http://example.com");
  EXPECT_EQ(ReadShortcutUrl(dir / "pipe.url"), "");
  fs::remove_all(dir);
}

TEST(PlatformShell, NothingButWebUrlsIsOpened) {
  for (const char* url : {"file:///bin/sh", "javascript:alert(1)", "/usr/bin/xterm", "-e sh", "http://a\nb", ""}) {
    EXPECT_FALSE(OpenUrl(url)) << url;
  }
  // The shortcut test above uses the same name, which works because it removes its file before
  // this test runs in the same process.
  const fs::path file = fs::temp_directory_path() / ("quenrax-shortcut-" + std::to_string(getpid()) + ".url");
  std::ofstream(file, std::ios::binary) << "[InternetShortcut]\nURL=file:///bin/sh\n";
  // The file exists and is well formed, so only the scheme of its address can be the reason for
  // refusal.
  EXPECT_FALSE(OpenShortcut(file));
  fs::remove(file);
}
