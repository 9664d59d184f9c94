// The libFuzzer body of every fuzzer; each is built with its own QUENRAX_FUZZ_TARGET name.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return quenrax::fuzz::RunFuzzEntry(QUENRAX_FUZZ_TARGET, data, size);
}
