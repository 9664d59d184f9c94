// The shipped reverse-proxy configuration in front of the real server: nginx started by the
// test in a folder of its own on a free loopback port, with a certificate the test makes, and
// the table page read through it over TLS.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "ScoresFixture.h"

using namespace scores_test;

namespace {

// Binding with port 0 makes the kernel pick an unused loopback port, and getsockname reads the
// choice back into the same struct. The probe socket is closed before returning because nginx has
// to bind that port itself.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Changes only the first match. A pattern that is absent fails the test, so rewording the shipped
// file shows up here instead of leaving a shipped port or path in force.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

}  // namespace

TEST(ScoresProxy, TheTablePageIsServedThroughTheShippedNginxConfiguration) {
  const fs::path nginx = "/usr/sbin/nginx";
  if (!fs::exists(nginx)) GTEST_SKIP() << "nginx is not installed (Debian package nginx-light)";
  TTempDir dir("scores-proxy");
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string(), "--trust-proxy"}, dir.Path / "server.log");
  Submit(server.Url(), FetchToken(server.Url()), "Proxied", 4242);

  const fs::path cert = dir.Path / "cert.pem", key = dir.Path / "key.pem";
  // curl compares the address in the URL with the certificate, hence the IP subjectAltName. -nodes
  // leaves the key unencrypted, so nginx can load it without asking for a passphrase.
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                         "subjectAltName=IP:127.0.0.1 -keyout " + key.string() + " -out " + cert.string() +
                         " >/dev/null 2>&1").c_str()),
            0);

  // The shipped file with this test's port, certificate and server; the rest as shipped.
  std::string site = ReadFile(kSource / "dist/nginx/quenrax-scores.conf");
  const int port = FreePort();
  Replace(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
  Replace(site, "listen [::]:443 ssl;", "");
  Replace(site, "/etc/ssl/quenrax-scores/fullchain.pem", cert.string());
  Replace(site, "/etc/ssl/quenrax-scores/privkey.pem", key.string());
  Replace(site, "server 127.0.0.1:8080;", "server 127.0.0.1:" + std::to_string(server.Port) + ";");
  std::ofstream(dir.Path / "site.conf") << site;
  const std::string d = dir.Path.string();
  // "daemon off" keeps nginx in the forked process, so the pid from fork is the one to signal and
  // reap. The stream is a temporary, closed at the end of the statement and therefore complete on
  // disk before nginx reads it.
  std::ofstream(dir.Path / "nginx.conf")
      << "daemon off;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\nworker_processes 1;\n"
      << "events { worker_connections 256; }\nhttp {\n  access_log " << d << "/access.log;\n"
      << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d << "/proxy;\n"
      << "  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
      << "  scgi_temp_path " << d << "/scgi;\n  include " << d << "/site.conf;\n}\n";

  const pid_t proxy = fork();
  if (proxy == 0) {
    std::freopen((dir.Path / "nginx.out").c_str(), "w", stderr);
    execl(nginx.c_str(), "nginx", "-p", d.c_str(), "-e", (d + "/error.log").c_str(), "-c",
          (d + "/nginx.conf").c_str(), nullptr);
    // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which exit would run a second time.
    _exit(127);
  }
  const std::string base = "curl -s --max-time 10 --cacert " + cert.string() + " https://127.0.0.1:" +
                           std::to_string(port);
  std::string page;
  // nginx may not be listening yet, and a refused curl -s prints nothing, so empty output means
  // try again. The backslashes keep the shell from taking & as its background operator.
  EXPECT_TRUE(WaitFor([&] {
    page = CommandOutput(base + "/cgi/version.pl?prg=Quenrax\\&show\\&type=0");
    return !page.empty();
  })) << ReadFile(dir.Path / "error.log") << ReadFile(dir.Path / "nginx.out");
  // rfind with position 0 can match only at the start, so this is a "begins with" check.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
  EXPECT_NE(page.find("<td class=\"name\">Proxied</td>"), std::string::npos) << page;
  EXPECT_EQ(CommandOutput(base + "/health"), "ok\n");
  // Only GET passes the proxy, but for the verified table's session and upload (a recording
  // of at most 1 MiB); the certificate is checked, so this was TLS.
  EXPECT_EQ(CommandOutput(base + "/health -o /dev/null -w %{http_code} -X POST -d x"), "403");
  // The reply starts with "session ", 8 characters, followed by the 32-character id, hence
  // substr(8, 32) below.
  const std::string session = CommandOutput(base + "/verify/session -X POST");
  EXPECT_EQ(session.rfind("session ", 0), 0u) << session;
  // (1 << 20) + 1 is 1048577 bytes, one more than the bound.
  std::ofstream(dir.Path / "big.bin") << std::string((1 << 20) + 1, 'x');
  EXPECT_EQ(CommandOutput(base + "/verify/upload?session=" + session.substr(8, 32) + "\\&token=" + std::string(32, 'a') +
                          " -o /dev/null -w %{http_code} --data-binary @" + (dir.Path / "big.bin").string()),
            "413");
  // One byte is within the size bound, so this request reaches the server; its 400 is looked for
  // in the server's log below.
  EXPECT_EQ(CommandOutput(base + "/verify/upload?session=" + session.substr(8, 32) + "\\&token=" + std::string(32, 'a') +
                          " -o /dev/null -w %{http_code} --data-binary x"),
            "400");

  // nginx is stopped and reaped first, so it no longer uses the folder when the test removes it.
  kill(proxy, SIGTERM);
  int status = 0;
  waitpid(proxy, &status, 0);
  ASSERT_EQ(server.Stop(), 0);
  EXPECT_NE(server.Log().find(" GET /cgi/version.pl show 200 "), std::string::npos) << server.Log();
  EXPECT_NE(server.Log().find(" POST /verify/upload upload 400 "), std::string::npos) << server.Log();
}
