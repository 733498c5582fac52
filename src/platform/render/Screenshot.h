#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Renderer;

// Writes RGBA pixels (rows top to bottom) as a PNG; false (and a log line) when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// The renderer's last frame as a PNG; false on the null backend, before the first frame or on a write error.
bool SaveScreenshotPng(Renderer& renderer, const std::string& path);

}  // namespace platform
