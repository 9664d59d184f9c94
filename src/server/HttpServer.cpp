/*
 * Runs libmicrohttpd's event threads as an HTTP server that gives one reply per connection.
 * THttpCallbacks forwards the library's events: Accept asks Admit, Connection calls Opened and
 * Closed, and Request calls Begin once the head is in and Finish once a body is. Both reach the
 * handler through Serve, which checks the head first. Mutex guards the table of open connections,
 * the counts per address and the bytes reserved for bodies, and it is released before the handler
 * or the refusal sink runs. A sweeper thread cuts late clients until Stop ends it.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>

namespace quenrax::scores {

namespace {

using TClock = std::chrono::steady_clock;

// Where a proxy on this host connects from: it carries many clients on its connections and
// limits them per address itself.
// Each connection's memory pool, which also caps a head the library reads before Serve sees
// it (431 or 414 past it). Pools this small come from the heap, which main keeps to one arena.
constexpr std::size_t kConnectionMemory = 16 * 1024;

// Compares the exact text that AddressText produces for the two loopback addresses.
bool IsLocalProxy(const std::string& address) { return address == "127.0.0.1" || address == "::1"; }

// Returns -1 for a character that is no hex digit, which Unescape uses to tell a real escape from
// a stray percent sign.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes in one pass, so decoded text is not decoded again. "%41" becomes 4 * 16 + 1
// = 65, the letter A. An incomplete or malformed escape such as "%4" or "%zz" is copied as it
// stands. A plus sign means a space only in a query, hence the flag.
std::string Unescape(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += (plusIsSpace && c == '+') ? ' ' : c;
    }
  }
  return out;
}

// Rebuilds the size of the head as it was sent. "GET /health" without headers gives 3 + 7 + 12 =
// 22 bytes: two spaces, eight characters of version and the line end. Each header adds 4 for its
// colon, space and line end.
std::size_t HeadBytes(const THttpRequest& request) {
  std::size_t bytes = request.Method.size() + request.Target.size() + 12;  // spaces, version, CRLF
  for (const auto& [name, value] : request.Headers) bytes += name.size() + value.size() + 4;
  return bytes;
}

// Builds the reply for a request the server turns down itself, in the same ERR|REASON| form that
// the score protocol uses, and marks it as not to be cached.
THttpResponse Refusal(int status, const char* reason) {
  THttpResponse response;
  response.Status = status;
  response.Body = std::string("ERR|") + reason + "|\n";
  response.Headers = {{"Cache-Control", "no-store"}};
  response.Outcome = std::string("refused: ") + reason;
  return response;
}

}  // namespace

// One per open connection: allocated when the library reports the start, deleted right after
// Closed has taken it out of Open. The library carries the pointer as the connection's socket
// context.
struct THttpServer::TConnection {
  // Owned by the library; Sweep only shuts it down and leaves closing to the library.
  int Fd = -1;
  std::string Address;
  // Both deadlines count from here. The steady clock keeps them right when the system time is
  // changed.
  TClock::time_point Start = TClock::now();
  std::string Target;  // the raw request target, once the request line is in
  bool Cut = false;    // shut down for taking too long; already counted
  THttpRequest Pending;          // a request whose body is being read
  std::size_t BodyReserved = 0;  // its declared length, counted in BodyBytesInFlight
};

// Gives "-" for a family other than IPv4 and IPv6.
std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "-";
  if (address->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  else if (address->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  return text;
}

// Splits the query at "&" and "=" before unescaping, so an escaped "%26" inside a value cannot
// split it. "/a?hs&prg=X" gives the path "/a" and the parameters hs, with an empty value, and prg
// with X. Empty pairs, as in "a&&b", are dropped.
THttpRequest THttpRequest::ForTarget(const std::string& target, std::string method) {
  THttpRequest request;
  request.Method = std::move(method);
  request.Target = target;
  const auto question = target.find('?');
  request.Path = Unescape(target.substr(0, question), false);
  if (question == std::string::npos) return request;
  const std::string query = target.substr(question + 1);
  std::size_t start = 0;
  // The last pair ends at the query's size, which puts start one past it and ends the loop; an
  // empty query makes one pass and adds nothing.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    if (!pair.empty()) {
      const auto equals = pair.find('=');
      request.Params.emplace_back(Unescape(pair.substr(0, equals), true),
                                  equals == std::string::npos ? "" : Unescape(pair.substr(equals + 1), true));
    }
    start = end + 1;
  }
  return request;
}

bool THttpRequest::HasParam(const std::string& name) const { return ParamCount(name) > 0; }

std::string THttpRequest::Param(const std::string& name) const {
  for (const auto& [key, value] : Params)
    if (key == name) return value;
  return {};
}

std::size_t THttpRequest::ParamCount(const std::string& name) const {
  std::size_t count = 0;
  for (const auto& param : Params) count += param.first == name;
  return count;
}

bool THttpRequest::HasHeader(const std::string& name) const {
  for (const auto& header : Headers)
    if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return true;
  return false;
}

std::string THttpRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : Headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return {};
}

// Works from its arguments alone and takes no lock. The method is tested first, so an unknown one
// gets 405 whatever else is wrong with the head. A null reason goes with status 0.
std::pair<int, const char*> THttpServer::CheckHead(const THttpRequest& request, const THttpLimits& limits) {
  const auto post = limits.PostPaths.find(request.Path);
  const bool takesBody = request.Method == "POST" && post != limits.PostPaths.end();
  if (request.Method != "GET" && request.Method != "HEAD" && !takesBody) return {405, "method not allowed"};
  if (request.Target.size() > limits.MaxTargetBytes) return {414, "request too large"};
  if (request.Headers.size() > limits.MaxHeaders || HeadBytes(request) > limits.MaxHeaderBytes)
    return {431, "request header too large"};
  std::size_t lengths = 0;
  for (const auto& [name, value] : request.Headers) {
    if (strcasecmp(name.c_str(), "Content-Length") != 0) continue;
    // Two lengths are refused even when they agree, so there is never a choice of which one bounds
    // the body.
    if (++lengths > 1) return {400, "more than one Content-Length"};
    if (takesBody) {
      // Digits only, and at most 12 of them, so the stoull below can neither throw nor overflow:
      // 999999999999 fits easily in 64 bits.
      if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos)
        return {400, "bad Content-Length"};
      if (std::stoull(value) > post->second) return {413, "request body too large"};
    } else if (value != "0") {
      return {413, "request body not accepted"};
    }
  }
  // A body is read only with its length declared up front (none declared is none sent), so its
  // bound holds before a byte of it is read; a chunked one is refused before its first byte.
  if (request.HasHeader("Transfer-Encoding"))
    return takesBody ? std::pair<int, const char*>{411, "length required"} : std::pair<int, const char*>{413, "request body not accepted"};
  return {0, nullptr};
}

// The library's callbacks, forwarding to the server they were registered with.
struct THttpCallbacks {
  // Runs before the library sets the connection up; MHD_NO makes it close the socket without a
  // reply.
  static MHD_Result Accept(void* self, const sockaddr* address, socklen_t) {
    return static_cast<THttpServer*>(self)->Admit(AddressText(address)) ? MHD_YES : MHD_NO;
  }

  // The pointer stored through state at the start comes back at the close, and Uri and Request
  // find the same one as the socket context.
  static void Connection(void* self, MHD_Connection* connection, void** state, MHD_ConnectionNotificationCode code) {
    auto* server = static_cast<THttpServer*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* open = new THttpServer::TConnection;
      open->Fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
      open->Address = AddressText(MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr);
      *state = open;
      server->Opened(open);
    } else if (auto* open = static_cast<THttpServer::TConnection*>(*state)) {
      server->Closed(open);
      delete open;
      *state = nullptr;
    }
  }

  // Called with the target before the library unescapes it, which is the form
  // THttpRequest::ForTarget expects.
  static void* Uri(void*, const char* uri, MHD_Connection* connection) {
    auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (info && info->socket_context)
      static_cast<THttpServer::TConnection*>(info->socket_context)->Target = uri;
    // The returned pointer becomes the request state's first value; null is how Request recognises
    // its first call.
    return nullptr;
  }

  // MHD_YES keeps the library going to the next header. One without a value arrives as null and is
  // kept as empty text.
  static MHD_Result Header(void* headers, MHD_ValueKind, const char* name, const char* value) {
    static_cast<TNameValues*>(headers)->emplace_back(name, value ? value : "");
    return MHD_YES;
  }

  // Called once the head is in, then for each piece of a body, then once more at its end. A
  // request without a body is answered on the first call, so none is read.
  static MHD_Result Request(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                            const char* upload, std::size_t* uploadSize, void** requestState) {
    auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto* open = info ? static_cast<THttpServer::TConnection*>(info->socket_context) : nullptr;
    if (!open) return MHD_NO;
    auto* server = static_cast<THttpServer*>(self);
    THttpResponse response;
    if (*requestState == nullptr) {
      *requestState = open;
      THttpRequest request = THttpRequest::ForTarget(open->Target, method);
      MHD_get_connection_values(connection, MHD_HEADER_KIND, Header, &request.Headers);
      // Returning MHD_YES with no reply queued tells the library to go on and read the body.
      if (!server->Begin(open, request, response)) return MHD_YES;
    } else if (*uploadSize > 0) {
      // The library never passes more than the declared length.
      open->Pending.Body.append(upload, *uploadSize);
      *uploadSize = 0;
      // With the size set to zero the library counts the piece as consumed; otherwise it would
      // offer the same bytes again.
      return MHD_YES;
    } else {
      // A later call with no bytes marks the end of the body.
      response = server->Finish(open);
    }
    return Queue(connection, response);
  }

  // The library copies the body, because the response belongs to the caller and is gone before the
  // bytes have been sent.
  static MHD_Result Queue(MHD_Connection* connection, const THttpResponse& response) {
    MHD_Response* reply = MHD_create_response_from_buffer(response.Body.size(), const_cast<char*>(response.Body.data()),
                                                          MHD_RESPMEM_MUST_COPY);
    if (!reply) return MHD_NO;
    MHD_add_response_header(reply, "Content-Type", response.ContentType.c_str());
    for (const auto& [name, value] : response.Headers) MHD_add_response_header(reply, name.c_str(), value.c_str());
    // One request per connection: the game opens a new one for each, the page loads nothing else.
    MHD_add_response_header(reply, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(response.Status), reply);
    // Drops only this function's reference; a queued reply is kept alive by the library until it
    // is sent.
    MHD_destroy_response(reply);
    return queued;
  }
};

THttpServer::THttpServer(THttpLimits limits, THandler handler, TRefusalSink onRefused)
    : Limits(limits), Handler(std::move(handler)), OnRefused(std::move(onRefused)) {}

THttpServer::~THttpServer() { Stop(); }

// Resolves the host, puts the port into the address by hand and starts the daemon on it. Only the
// first address found is used, and it is copied so that the list can be freed at once.
int THttpServer::Start(const std::string& host, int port, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    error = "cannot resolve " + host;
    return -1;
  }
  sockaddr_storage address{};
  std::memcpy(&address, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  // The library runs its own epoll threads. MHD_USE_ITC gives it a channel to wake them, which
  // MHD_quiesce_daemon needs in Stop.
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC;
  if (address.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(std::uint16_t(port));
    flags |= MHD_USE_IPv6;
  } else {
    reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(std::uint16_t(port));
  }
  // The library's own connection limit is only a backstop: Admit counts, per address too, and
  // says which address was refused. Its memory per connection bounds what a head may take.
  Daemon = MHD_start_daemon(
      flags, std::uint16_t(port), &THttpCallbacks::Accept, this, &THttpCallbacks::Request, this,
      MHD_OPTION_SOCK_ADDR, &address,
      MHD_OPTION_THREAD_POOL_SIZE, unsigned(Limits.Threads),
      MHD_OPTION_CONNECTION_LIMIT, unsigned(Limits.MaxConnections + Limits.Threads * 4),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
      MHD_OPTION_CONNECTION_TIMEOUT, unsigned(Limits.RequestSeconds),
      MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
      MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u,  // a restart binds while old connections linger
      MHD_OPTION_NOTIFY_CONNECTION, &THttpCallbacks::Connection, this,
      MHD_OPTION_URI_LOG_CALLBACK, &THttpCallbacks::Uri, this,
      MHD_OPTION_END);
  if (!Daemon) {
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return -1;
  }
  // Asks for the real port, since a request for port 0 lets the system choose one.
  const MHD_DaemonInfo* bound = MHD_get_daemon_info(Daemon, MHD_DAEMON_INFO_BIND_PORT);
  // Started only after the daemon is up, so a failed Start leaves no thread behind for Stop, which
  // returns early without a daemon.
  Sweeper = std::thread([this] { Sweep(); });
  return bound ? int(bound->port) : port;
}

// Closes down in a fixed order: no new connections, a bounded wait for the open ones, then the
// sweeper, then the daemon. The sweeper keeps running during the wait, so late clients are still
// cut. A second call, such as the destructor's, finds no daemon and does nothing.
void THttpServer::Stop() {
  if (!Daemon) return;
  const MHD_socket listener = MHD_quiesce_daemon(Daemon);
  {
    std::unique_lock lock(Mutex);
    Changed.wait_for(lock, std::chrono::seconds(Limits.RequestSeconds + 1), [&] { return Open.empty(); });
    Stopping = true;
  }
  Changed.notify_all();
  if (Sweeper.joinable()) Sweeper.join();
  // Mutex must not be held here: connections still open are closed by this call, and Closed takes
  // the lock for each.
  MHD_stop_daemon(Daemon);
  // Quiescing handed the listening socket over to the caller, so it has to be closed here.
  if (listener != MHD_INVALID_SOCKET) close(listener);
  Daemon = nullptr;
}

// Only reads the counts; Opened raises them once the library has set the connection up.
bool THttpServer::Admit(const std::string& address) {
  const char* reason = nullptr;
  {
    std::lock_guard lock(Mutex);
    if (Stopping) return false;
    // With the defaults the library's own limit is 4096 + 4 * 4 = 4112, so this one is reached
    // first.
    if (int(Open.size()) >= Limits.MaxConnections) reason = "too many connections";
    else if (!IsLocalProxy(address) && OpenByAddress[address] >= Limits.MaxConnectionsPerAddress)
      reason = "too many connections from this address";
    // Looking an address up adds it with a zero count; erasing it again keeps the map to addresses
    // that have connections.
    if (OpenByAddress[address] == 0) OpenByAddress.erase(address);
  }
  if (reason) OnRefused(address, reason);
  return reason == nullptr;
}

void THttpServer::Opened(TConnection* connection) {
  std::lock_guard lock(Mutex);
  Open[connection] = TStage::Head;
  ++OpenByAddress[connection->Address];
}

// Undoes what Opened and Begin recorded, whichever way the connection ended.
void THttpServer::Closed(TConnection* connection) {
  bool served = true;
  {
    std::lock_guard lock(Mutex);
    const auto at = Open.find(connection);
    if (at != Open.end()) {
      served = at->second != TStage::Head;
      Open.erase(at);
    }
    // Gives back the reservation of a client that left in the middle of its body. After Finish it
    // is already zero, so nothing is subtracted twice.
    BodyBytesInFlight -= connection->BodyReserved;
    connection->BodyReserved = 0;
    if (--OpenByAddress[connection->Address] <= 0) OpenByAddress.erase(connection->Address);
  }
  // Wakes Stop, which may be waiting for the last connection to go.
  Changed.notify_all();
  // Malformed and oversized heads end here too: the library answers those itself.
  if (!served && !connection->Cut) OnRefused(connection->Address, "no complete request");
}

// Answers at once when the head is refused or no body is declared, otherwise reserves room for the
// body and returns false. A refused head goes through Serve too, which repeats the check and
// builds the reply.
bool THttpServer::Begin(TConnection* connection, THttpRequest& request, THttpResponse& response) {
  request.Peer = connection->Address;
  const auto [status, reason] = CheckHead(request, Limits);
  const std::string length = request.Header("Content-Length");
  // The length is parsed only after CheckHead has passed it, so stoull sees nothing but digits.
  const std::size_t declared = status == 0 && !length.empty() ? std::size_t(std::stoull(length)) : 0;
  if (status != 0 || declared == 0) {
    response = Serve(connection, request);
    return true;
  }
  bool busy = false;
  {
    std::lock_guard lock(Mutex);
    // Reserves the declared length before any of it is read. With the default 64 MiB, 64 bodies of
    // 1 MiB fit exactly and one more gets 503.
    busy = BodyBytesInFlight + declared > Limits.MaxBodyBytesInFlight;
    if (!busy) {
      BodyBytesInFlight += declared;
      connection->BodyReserved = declared;
      Open[connection] = TStage::Body;
    }
  }
  if (busy) {
    OnRefused(connection->Address, "too many bodies at once");
    response = Refusal(503, "busy, try again");
    response.Headers.emplace_back("Retry-After", "5");
    return true;
  }
  connection->Pending = std::move(request);
  // The whole declared length is allocated once, so the pieces appended later do not move the
  // body.
  connection->Pending.Body.reserve(declared);
  return false;
}

// The reservation is held until the handler is done, because the body stays in memory that long.
THttpResponse THttpServer::Finish(TConnection* connection) {
  THttpRequest request = std::move(connection->Pending);
  THttpResponse response = Serve(connection, request);
  std::lock_guard lock(Mutex);
  BodyBytesInFlight -= connection->BodyReserved;
  connection->BodyReserved = 0;
  return response;
}

THttpResponse THttpServer::Serve(TConnection* connection, THttpRequest& request) {
  {
    std::lock_guard lock(Mutex);
    // Set before the handler runs, so that Sweep does not cut a connection whose request is
    // already in, however long the handler takes.
    Open[connection] = TStage::Served;
  }
  const auto [status, reason] = CheckHead(request, Limits);
  if (status == 0) {
    try {
      // Runs on one of the library's threads without the lock, so handlers for different
      // connections can run at the same time.
      return Handler(request);
    } catch (...) {  // nothing may unwind through the library's C frames
      return Refusal(500, "internal error");
    }
  }
  OnRefused(connection->Address, reason);
  THttpResponse refusal = Refusal(status, reason);
  if (status == 405) refusal.Headers.emplace_back("Allow", Limits.PostPaths.count(request.Path) ? "GET, HEAD, POST" : "GET, HEAD");
  return refusal;
}

// Cuts connections whose request is not in by its deadline, however steadily it trickles.
void THttpServer::Sweep() {
  const auto headDeadline = std::chrono::seconds(Limits.RequestSeconds);
  // With the defaults a head has 5 seconds and a body 5 + 20 = 25, both counted from the
  // connection's start.
  const auto bodyDeadline = headDeadline + std::chrono::seconds(Limits.BodySeconds);
  std::unique_lock lock(Mutex);
  while (!Stopping) {
    std::vector<std::string> late;
    const auto now = TClock::now();
    for (auto& [connection, stage] : Open) {
      if (stage == TStage::Served || connection->Cut) continue;
      // Closed needs the same mutex before a connection is deleted, so the pointers in Open stay
      // valid throughout this loop.
      if (now - connection->Start < (stage == TStage::Body ? bodyDeadline : headDeadline)) continue;
      // The library sees the end of the stream and closes the connection itself.
      shutdown(connection->Fd, SHUT_RDWR);
      connection->Cut = true;
      late.push_back(connection->Address);
    }
    // The sink and the tick run without the lock, so neither holds up the threads that serve
    // connections.
    lock.unlock();
    for (const auto& address : late) OnRefused(address, "request not complete in time");
    if (Tick) Tick();
    lock.lock();
    // Closed signals this variable as well, but the predicate lets only Stopping end the wait
    // early, so the pace stays at about 100 ms.
    Changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return Stopping; });
  }
}

}  // namespace quenrax::scores
