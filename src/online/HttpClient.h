// The HTTP client of the online scores (being built).
#pragma once

namespace quenrax {

class THttpClient {
 public:
};

}  // namespace quenrax
