// The animated GIF through giflib: a global palette of the 16 colours, the looping extension,
// then for each frame its graphics control (delay, keep or clear what it painted, colour 0
// painting or not) and its rectangle, compressed with the fewest LZW bits its colours allow.
#include "timelapse/gif_animation.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "host/common/output_file.hpp"

namespace pixboard {

// The file giflib writes to, and the first failure of it, thrown once giflib has returned.
struct GifOutput {
  OutputFile file;
  std::optional<HostOutputError> failure;
};

namespace {

int writeToOutput(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* output = static_cast<GifOutput*>(gif->UserData);
  if (output->failure) {
    return 0;
  }
  try {
    output->file.write({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)});
  } catch (const HostOutputError& error) {
    output->failure = error;
    return 0;
  }
  return length;
}

constexpr int paletteBits = 4;

// The application extension that makes browsers and viewers loop the animation forever.
void putLoopForever(GifFileType* gif, bool& ok) {
  const char application[] = "NETSCAPE2.0";
  const unsigned char loop[] = {1, 0, 0};  // sub-block 1, loop count 0: for ever
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, application) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The LZW minimum code size a frame needs: enough bits for its highest colour number, and at
// least 2, the smallest a GIF allows. A frame of colours 0 to 3 then starts at 3-bit codes
// instead of 5, a byte or more saved on each small frame.
int codeBitsFor(std::span<const std::uint8_t> picture, int width, PixelRect rect) {
  int bitsUsed = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const auto row = picture.subspan(static_cast<std::size_t>(y * width + rect.x),
                                     static_cast<std::size_t>(rect.width));
    for (const std::uint8_t colour : row) {
      bitsUsed |= colour & 15;
    }
  }
  return bitsUsed < 4 ? 2 : bitsUsed < 8 ? 3 : paletteBits;
}

}  // namespace

GifAnimation::GifAnimation(Drive& drive, const std::string& path, int width, int height, int scale,
                           bool colourZeroTransparent)
    : output_(new GifOutput{OutputFile(drive, "--timelapse", path), std::nullopt}),
      width_(width),
      scale_(scale),
      colourZeroTransparent_(colourZeroTransparent) {
  int error = 0;
  gif_ = EGifOpen(output_.get(), writeToOutput, &error);
  if (gif_ == nullptr) {
    throw HostOutputError("cannot create --timelapse " + path + ": not enough memory");
  }
  std::array<GifColorType, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = GifColorType{static_cast<GifByteType>(paletteRgb[i] >> 16),
                              static_cast<GifByteType>(paletteRgb[i] >> 8),
                              static_cast<GifByteType>(paletteRgb[i])};
  }
  ColorMapObject* palette = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifSetGifVersion(gif_, true);
  bool ok = palette != nullptr && EGifPutScreenDesc(gif_, width * scale, height * scale,
                                                    paletteBits, 0, palette) == GIF_OK;
  GifFreeMapObject(palette);
  putLoopForever(gif_, ok);
  if (!ok) {
    failed();
  }
}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) {
    EGifCloseFile(gif_, nullptr);
  }
}

void GifAnimation::addFrame(std::span<const std::uint8_t> picture, PixelRect rect,
                            int delayCentiseconds, bool clearAfter) {
  GraphicsControlBlock control{};
  control.DisposalMode = clearAfter ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.DelayTime = delayCentiseconds;
  control.TransparentColor = colourZeroTransparent_ ? 0 : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto extensionBytes = static_cast<int>(EGifGCBToExtension(&control, extension));
  // giflib takes a frame's code size from the bits of its colour table, here the global one,
  // whose entries it has already written: narrowed for this frame alone, the table stays whole.
  ColorMapObject* palette = gif_->SColorMap;
  palette->BitsPerPixel = codeBitsFor(picture, width_, rect);
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extensionBytes, extension) == GIF_OK &&
            EGifPutImageDesc(gif_, rect.x * scale_, rect.y * scale_, rect.width * scale_,
                             rect.height * scale_, false, nullptr) == GIF_OK;
  palette->BitsPerPixel = paletteBits;
  std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width * scale_));
  for (int y = rect.y; ok && y < rect.y + rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const std::uint8_t colour = picture[static_cast<std::size_t>(y * width_ + rect.x + x)] & 15;
      std::fill_n(line.begin() + x * scale_, scale_, colour);
    }
    for (int repeat = 0; ok && repeat < scale_; ++repeat) {
      ok = EGifPutLine(gif_, line.data(), static_cast<int>(line.size())) == GIF_OK;
    }
  }
  if (!ok) {
    failed();
  }
}

void GifAnimation::close() {
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, nullptr) != GIF_OK) {
    failed();
  }
  output_->file.commit();
}

// The text is thrown away with the output; the old file stays.
void GifAnimation::failed() {
  if (gif_ != nullptr) {
    EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
  }
  if (output_->failure) {
    throw *output_->failure;
  }
  throw HostOutputError("cannot write --timelapse " + output_->file.path());
}

}  // namespace pixboard
