// The replies every route gives: plain text that no cache keeps, and the script's refusal
// ("ERR|reason|") with its reason for the log.
#pragma once
#include <string>

#include "server/HttpServer.h"

namespace quenrax::scores {

inline THttpResponse Reply(int status, const std::string& body, const std::string& outcome) {
  THttpResponse response;
  response.Status = status;
  response.Headers = {{"Cache-Control", "no-store"}};
  response.Body = body;
  response.Outcome = outcome;
  return response;
}

inline THttpResponse Refuse(int status, const std::string& reason) {
  return Reply(status, "ERR|" + reason + "|\n", "refused: " + reason);
}

}  // namespace quenrax::scores
