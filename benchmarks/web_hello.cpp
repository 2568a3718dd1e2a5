// For comparison with the page's first frame: the least an Emscripten program can do to show
// one 640x350 frame on a canvas, built with the page's flags. It reports the moment as the page
// does, in Module.pixboardStats.firstFrameMs.
#include <emscripten.h>

#include <cstdint>
#include <vector>

// clang-format off
EM_JS(void, helloCanvasPut, (const std::uint8_t* rgba), {
  var canvas = document.getElementById("screen");
  var context = canvas.getContext("2d", {alpha: false});
  context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 350 * 4),
                                     640, 350), 0, 0);
  Module.pixboardStats = {presents: 1, firstFrameMs: performance.now()};
});
// clang-format on

int main() {
  std::vector<std::uint8_t> rgba(640 * 350 * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i + 2] = 0xAA;  // blue
    rgba[i + 3] = 0xFF;
  }
  helloCanvasPut(rgba.data());
}
