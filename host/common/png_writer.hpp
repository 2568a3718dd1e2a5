// Writes the framebuffer as a 640x350 PNG in the exact RGB values of the 16 colours.
#pragma once

#include <string>

#include "host/host.hpp"

namespace pixboard {

// Throws std::runtime_error when the file cannot be written.
void writeScreenshotPng(const Framebuffer& framebuffer, const std::string& path);

}  // namespace pixboard
