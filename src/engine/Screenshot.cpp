/*
 * Encodes a picture of packed ARGB pixels as a PNG through libpng. WriteScreenshot fetches the
 * back buffer and hands it to WritePngFile, which checks the size, repacks the pixels as RGB rows
 * and opens the file before WriteRows encodes them. A step that fails sets error and returns
 * false.
 */
#include "engine/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace orlix {

namespace {

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; this frame holds nothing that needs unwinding.
bool WriteRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // Must come before the first call that can fail: libpng's default error handler jumps back here,
  // and setjmp then returns nonzero. png and info are not changed afterwards, so both are still
  // valid to destroy.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "PNG write failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const TPixelImage& image, const std::string& path, std::string& error) {
  if (image.Width < 1 || image.Height < 1 || image.Pixels.size() != std::size_t(image.Width) * image.Height) {
    error = "no picture";
    return false;
  }
  std::vector<png_byte> bytes(std::size_t(image.Width) * image.Height * 3);
  std::vector<png_bytep> rows(std::size_t(image.Height));
  for (int y = 0; y < image.Height; ++y) {
    png_bytep row = bytes.data() + std::size_t(y) * image.Width * 3;
    // libpng reads through these pointers, so bytes must not be resized once they are taken.
    rows[std::size_t(y)] = row;
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t p = image.Pixels[std::size_t(y) * image.Width + x];
      // The casts keep the low byte: 0xFF204060 is stored as 0x20, 0x40, 0x60.
      row[x * 3] = png_byte(p >> 16);
      row[x * 3 + 1] = png_byte(p >> 8);
      row[x * 3 + 2] = png_byte(p);
    }
  }
  // Opened only after the picture passed its check, since "wb" empties an existing file.
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  if (!WriteRows(file.get(), image.Width, image.Height, rows, error)) return false;
  // Buffered bytes may fail only when they are flushed, for example on a full disk.
  if (std::fflush(file.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteScreenshot(IOrlixDevice& device, const std::string& path, std::string& error) {
  TPixelImage image;
  if (!device.ReadBackBuffer(image)) {
    error = "the device keeps no pixels";
    return false;
  }
  return WritePngFile(image, path, error);
}

}  // namespace orlix
