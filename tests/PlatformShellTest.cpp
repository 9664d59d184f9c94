#include <gtest/gtest.h>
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
    std::ofstream(file, std::ios::binary) << c.content;
    EXPECT_EQ(ReadShortcutUrl(file), c.expected) << c.content;
  }
  fs::remove(file);
  EXPECT_EQ(ReadShortcutUrl(file), "");  // missing file
}

TEST(PlatformShell, NothingButWebUrlsIsOpened) {
  for (const char* url : {"file:///bin/sh", "javascript:alert(1)", "/usr/bin/xterm", "-e sh", "http://a\nb", ""}) {
    EXPECT_FALSE(OpenUrl(url)) << url;
  }
  const fs::path file = fs::temp_directory_path() / ("quenrax-shortcut-" + std::to_string(getpid()) + ".url");
  std::ofstream(file, std::ios::binary) << "[InternetShortcut]\nURL=file:///bin/sh\n";
  EXPECT_FALSE(OpenShortcut(file));
  fs::remove(file);
}
