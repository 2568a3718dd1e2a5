// For comparison: OpenCV's flood fill (4-connected, the seed's colour exactly) on the same
// pictures. On these two-colour pictures it paints the same pixels as the program's fill.
#include <benchmark/benchmark.h>

#include <chrono>
#include <opencv2/imgproc.hpp>

#include "benchmarks/fill_pictures.hpp"

namespace pixboard {
namespace {

void openCvFill(benchmark::State& state, const benchmarks::FillPicture& picture) {
  benchmarks::Pixels pixels = picture.pixels;
  cv::Mat image(screenHeight, screenWidth, CV_8UC1, pixels.data());
  std::size_t painted = 0;
  for (auto _ : state) {
    pixels = picture.pixels;
    const auto begin = std::chrono::steady_clock::now();
    cv::floodFill(image, cv::Point(picture.seed.x, picture.seed.y),
                  cv::Scalar(benchmarks::fillColour), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    benchmark::DoNotOptimize(pixels.data());
  }
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    painted += pixels[i] != picture.pixels[i];
  }
  state.counters["pixelsPainted"] = static_cast<double>(painted);
}

void BM_OpenCvFloodFillBlankScreen(benchmark::State& state) {
  openCvFill(state, benchmarks::blankScreen());
}
void BM_OpenCvFloodFillSerpentine(benchmark::State& state) {
  openCvFill(state, benchmarks::serpentine());
}
void BM_OpenCvFloodFillMaze(benchmark::State& state) {
  openCvFill(state, benchmarks::maze());
}
void BM_OpenCvFloodFillSpecks(benchmark::State& state) {
  openCvFill(state, benchmarks::specks());
}

BENCHMARK(BM_OpenCvFloodFillBlankScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvFloodFillSerpentine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvFloodFillMaze)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvFloodFillSpecks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pixboard
