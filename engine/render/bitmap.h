#pragma once
// A CPU-side RGBA8 image, rows stored top-down, with PNG encoding and decoding.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tf {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, first row is the top

  Bitmap() = default;
  Bitmap(int w, int h, Color fill = {0, 0, 0, 1});
  bool Empty() const { return width <= 0 || height <= 0; }
  /// Pixel at (x, y) counted from the top-left; black transparent outside.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  /// Reverses the row order (GL reads bottom-up).
  void FlipVertically();
};

/// Converts between float colours and 8-bit channels (rounded, clamped).
uint8_t ToByte(float v);
Color ColorFromBytes(const uint8_t* rgba);

/// PNG bytes of `image`; empty when the image is empty.
std::vector<uint8_t> EncodePng(const Bitmap& image);
/// Decodes PNG (or any format stb_image reads) into RGBA8; false with `error` set on failure.
bool DecodeImage(std::span<const uint8_t> bytes, Bitmap& out, std::string* error = nullptr);
/// Writes `image` as a PNG file; logs and returns false on failure.
bool SavePng(const Bitmap& image, const std::filesystem::path& path);
/// Reads an image file; logs and returns false on failure.
bool LoadImageFile(const std::filesystem::path& path, Bitmap& out);

}  // namespace tf
