/*
 * Holds images as tightly packed RGBA bytes and moves them between memory, PNG data and files.
 * Pixel access converts to and from float colours, while the codecs hand the byte array straight
 * to stb. The file functions wrap the in-memory ones, adding the stream work and the logging, so
 * code that needs the error text itself can call DecodeImage directly.
 */
#include "engine/render/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace tf {

// Clamps before scaling, so 1.5 gives 255 and not a wrapped byte; 0.5 scales to 127.5 and rounds
// to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color ColorFromBytes(const uint8_t* p) { return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}; }

// Negative sizes become 0, which gives an empty image. The fill is converted once and then copied
// to each pixel.
Bitmap::Bitmap(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  pixels.resize(static_cast<size_t>(width) * height * 4);
  const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], px, 4);
}

Color Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes per pixel, row by row: in an image 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4
  // = 92.
  return ColorFromBytes(&pixels[(static_cast<size_t>(y) * width + x) * 4]);
}

void Bitmap::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Bitmap::FlipVertically() {
  const size_t row = static_cast<size_t>(width) * 4;
  // Stops at half the height, or the rows would be swapped back. With 5 rows, 0 and 4 then 1 and 3
  // trade places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (height - 1 - y) * row);
}

namespace {
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodePng(const Bitmap& image) {
  std::vector<uint8_t> out;
  if (image.Empty()) return out;
  stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4);
  return out;
}

bool DecodeImage(std::span<const uint8_t> bytes, Bitmap& out, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks stb for RGBA whatever the file holds; channels receives the file's own count
  // and is not used. On failure out is left untouched.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool SavePng(const Bitmap& image, const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (bytes.empty() || !file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    log::Error("cannot write PNG '" + path.string() + "'");
    return false;
  }
  return true;
}

bool LoadImageFile(const std::filesystem::path& path, Bitmap& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log::Error("image file '" + path.string() + "' not found");
    return false;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  if (!DecodeImage(bytes, out, &error)) {
    log::Error("cannot decode image '" + path.string() + "': " + error);
    return false;
  }
  return true;
}

}  // namespace tf
