/*
 * Decodes the pictures of a data file into textures in the background and hands each out when the
 * same picture is asked for. PrefetchPictures starts the work, and the first TakePrefetchedTexture
 * waits for all of it before searching the results. One lock guards both the pending and the
 * finished results. ForEachInParallel spreads the decoding over several threads and can be used on
 * its own.
 */
#include "engine/OrlixPrefetch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/OrlixDataFile.h"

namespace orlix {

namespace {

struct TDecoded {
  TPicture Picture;  // the file image, to know it again
  TTexturePtr Texture;
  int Width = 0, Height = 0;
};

struct TPrefetch {
  std::mutex Lock;
  std::future<std::vector<TDecoded>> Pending;
  std::vector<TDecoded> Ready;
};

TPrefetch& Prefetch() {
  static TPrefetch prefetch;
  return prefetch;
}

std::vector<TDecoded> DecodeDataFile(const std::string& fileName) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::vector<TDataFileItem> items;
  if (!ReadWholeFile(fileName, bytes, error)) return {};
  try {
    ReadDataFile(bytes.data(), bytes.size(), items);
  } catch (const TDataFileError&) {
    // the pictures read before the fault are still worth decoding
  }
  std::vector<TDecoded> decoded(items.size());
  // Each call touches only its own item and its own slot, so the threads need no lock. The vector
  // was sized beforehand and does not move.
  ForEachInParallel(std::int32_t(items.size()), [&](std::int32_t i) {
    TDataFileItem& item = items[std::size_t(i)];
    TDecoded& out = decoded[std::size_t(i)];
    std::string ignored;
    if (item.Filepath.empty() && !item.Picture.Empty() &&
        DecodeToTexture(item.Picture, out.Texture, out.Width, out.Height, ignored))
      out.Picture = std::move(item.Picture);
  });
  // A slot whose picture was skipped or failed to decode still has an empty Picture.
  std::erase_if(decoded, [](const TDecoded& d) { return d.Picture.Empty(); });
  return decoded;
}

}  // namespace

void ForEachInParallel(std::int32_t count, const std::function<void(std::int32_t)>& work) {
  std::atomic<std::int32_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto worker = [&] {
    // The shared counter gives each index to exactly one thread, and a slow item does not hold up
    // the others.
    for (std::int32_t i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failureLock);
        // Only the first exception is kept; the remaining indices are still worked through before
        // it is rethrown.
        if (!failure) failure = std::current_exception();
      }
    }
  };
  // hardware_concurrency may return 0, hence the lower bound of 1.
  const auto cores = std::int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too: 4 cores and 3 items make 2 extra threads.
  for (std::int32_t i = 1; i < std::min(cores, count); ++i) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

void PrefetchPictures(const std::string& dataFileName) {
  // Must come before the lock is taken here, since it takes the same non-recursive mutex itself.
  ForgetPrefetchedPictures();
  TPrefetch& prefetch = Prefetch();
  const std::lock_guard<std::mutex> hold(prefetch.Lock);
  prefetch.Pending = std::async(std::launch::async, DecodeDataFile, dataFileName);
}

bool TakePrefetchedTexture(const TPicture& picture, TTexturePtr& texture, int& width, int& height) {
  TPrefetch& prefetch = Prefetch();
  const std::lock_guard<std::mutex> hold(prefetch.Lock);
  // get() blocks until decoding ends and leaves the future invalid, so later calls go straight to
  // Ready.
  if (prefetch.Pending.valid()) prefetch.Ready = prefetch.Pending.get();
  const auto found = std::find_if(prefetch.Ready.begin(), prefetch.Ready.end(), [&](const TDecoded& d) {
    return d.Picture.Data == picture.Data && d.Picture.ClassName == picture.ClassName;
  });
  if (found == prefetch.Ready.end()) return false;
  texture = std::move(found->Texture);
  width = found->Width;
  height = found->Height;
  // The texture has been moved out, so its entry must go. A second request for the same picture
  // finds only another equal entry, if there is one.
  prefetch.Ready.erase(found);
  return true;
}

void ForgetPrefetchedPictures() {
  TPrefetch& prefetch = Prefetch();
  const std::lock_guard<std::mutex> hold(prefetch.Lock);
  if (prefetch.Pending.valid()) prefetch.Pending.wait();
  prefetch.Pending = {};
  prefetch.Ready.clear();
}

}  // namespace orlix
