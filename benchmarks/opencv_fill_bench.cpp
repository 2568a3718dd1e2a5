// For comparison: OpenCV's flood fill (4-connected, the seed's colour exactly, no mask) on the
// fill benchmark's pictures. On these two-colour pictures it paints the same pixels as the
// program's fill, which the timing checks first.
#include <opencv2/imgproc.hpp>

#include "benchmarks/fill_pictures.hpp"

namespace pixboard {
namespace {

void openCvFillOn(benchmark::State& state, const benchmarks::FillPicture& picture) {
  benchmarks::Pixels pixels;
  cv::Mat image(screenHeight, screenWidth, CV_8UC1, pixels.data());
  benchmarks::timeFill(state, picture, pixels, [&image](benchmarks::Pixels&, Point seed) {
    cv::floodFill(image, cv::Point(seed.x, seed.y), cv::Scalar(benchmarks::fillColour), nullptr,
                  cv::Scalar(0), cv::Scalar(0), 4);
  });
}

const bool registered = [] {
  benchmarks::registerForEveryPicture("OpenCvFloodFill", openCvFillOn);
  return true;
}();

}  // namespace
}  // namespace pixboard
