#pragma once
// PNG files of frame buffers (screenshots), through libpng.
#include <optional>
#include <string>

#include "platform/present/FrameBuffer.h"

namespace platform {

// Writes the buffer as an 8-bit RGBA PNG. False, with the reason logged, when the file cannot
// be written; a half-written file is removed.
bool WritePng(const FrameBuffer& image, const std::string& path);
// Reads a PNG of any colour type into RGBA; nullopt (logged) when it is missing or not a PNG.
std::optional<FrameBuffer> ReadPng(const std::string& path);

}  // namespace platform
