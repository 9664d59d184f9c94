// Decoding a data file's pictures needs no window and no device, so a program can start it on
// other threads before it opens its window (which, with a software OpenGL, means loading a
// large driver). Pictures are decoded straight into textures, which an image list then takes
// from here as they are, instead of decoding them again.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/OrlixPicture.h"

namespace orlix {

// Runs work(0) .. work(count - 1) on up to one thread per core, this one included; the first
// exception a call throws is thrown again here once all have stopped.
void ForEachInParallel(std::int32_t count, const std::function<void(std::int32_t)>& work);

// Starts reading the data file and decoding its pictures in the background. A file that cannot
// be read leaves nothing to take; loading it later reports that as it always does.
void PrefetchPictures(const std::string& dataFileName);
// The texture a prefetch decoded from exactly this file image (DecodeToTexture: no colour key
// yet) and the picture's size, waiting for the prefetch first; each is handed out once. False
// when there is none. Safe to call from several threads.
bool TakePrefetchedTexture(const TPicture& picture, TTexturePtr& texture, int& width, int& height);
// Drops whatever was not taken.
void ForgetPrefetchedPictures();

}  // namespace orlix
