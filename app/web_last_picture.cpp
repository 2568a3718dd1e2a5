// The page's last picture: the capture rectangle as a save takes it, written when it changes.
#include "app/web_last_picture.hpp"

#include <cstdio>

#include "convert/conversion_error.hpp"
#include "convert/drawing_file.hpp"
#include "convert/picture.hpp"
#include "editor/editor_state.hpp"

namespace pixboard {

void LastPicture::shown(const Screen& screen) {
  if (path_.empty()) {
    return;
  }
  Picture picture{geometry::captureBottomRight.x - geometry::captureTopLeft.x + 1,
                  geometry::captureBottomRight.y - geometry::captureTopLeft.y + 1,
                  {}};
  for (int y = geometry::captureTopLeft.y; y <= geometry::captureBottomRight.y; ++y) {
    for (int x = geometry::captureTopLeft.x; x <= geometry::captureBottomRight.x; ++x) {
      picture.colours.push_back(screen.pixelAt(x, y));
    }
  }
  if (picture.colours == last_) {
    return;
  }
  last_ = picture.colours;
  if (!startUp_ || *startUp_ == last_) {
    startUp_ = last_;
    std::remove(path_.c_str());
    return;
  }
  // Without room for it the journal still holds the session.
  try {
    writeDrawingFile(path_, drawingOfPicture(picture));
  } catch (const ConversionError&) {
  }
}

}  // namespace pixboard
