// The entry points the fuzzers drive, one per reader of outside input. The normal tests feed the
// saved findings (tests/fuzz-regressions/<target>/) to the same functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quenrax::fuzz {

struct TFuzzResult {
  bool Accepted = false;  // the reader took the input
  std::string Error;      // why it did not; never empty for a rejected input that has an error text
  std::string Broken;     // a property of the result that does not hold: a fault even without a crash
};

using TFuzzEntry = TFuzzResult (*)(const std::uint8_t* data, std::size_t size);

struct TFuzzTarget {
  const char* Name;  // the fuzzer is quenrax-fuzz-<Name>, its findings tests/fuzz-regressions/<Name>/
  TFuzzEntry Entry;
  bool HasErrorText;  // the reader says why it rejects an input
};

std::span<const TFuzzTarget> FuzzTargets();
const TFuzzTarget* FindFuzzTarget(const std::string& name);

// The libFuzzer body shared by every fuzzer: runs the entry and aborts on a broken property.
int RunFuzzEntry(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace quenrax::fuzz
