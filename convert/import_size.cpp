// The size rule: exact multiples are found by division; a refusal searches every accepted size
// for the nearest (fewest pixels off in width and height together; the smaller on a tie).
#include "convert/import_size.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "convert/conversion_error.hpp"

namespace pixboard {
namespace {

// The order matters: nearestSize keeps the first of equally near sizes, so the picture, being
// smaller, has to come before the block.
std::vector<Extent> extentsOf(AcceptedExtents accepted) {
  if (accepted == AcceptedExtents::blockOnly) {
    return {Extent::block};
  }
  return {Extent::picture, Extent::block};
}

std::string sizeText(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The parenthesis is left open for the caller to close, with or without more words: "86 x 62 (the
// whole block" may go on with " at scale 2)".
std::string extentText(Extent extent, int scale) {
  return sizeText(static_cast<long long>(extentWidth(extent)) * scale,
                  static_cast<long long>(extentHeight(extent)) * scale) +
         (extent == Extent::block ? " (the whole block" : " (the picture");
}

// The accepted sizes in words: at the given scale, or every whole multiple.
std::string acceptedText(std::optional<int> scale, AcceptedExtents accepted) {
  std::string text = scale ? "accepted at --scale " + std::to_string(*scale) + ": " : "accepted: ";
  if (!scale) {
    text += "a whole multiple, 1 to " + std::to_string(largestScale) + " times, of ";
  }
  bool first = true;
  for (const Extent extent : extentsOf(accepted)) {
    // Without a given scale the sizes are listed at scale 1, as the bases of the multiples.
    text += (first ? "" : " or ") + extentText(extent, scale.value_or(1)) + ")";
    first = false;
  }
  return text;
}

ImportSize nearestSize(int width, int height, AcceptedExtents accepted) {
  ImportSize nearest;
  // Below zero means no size has been measured yet, so the first one is taken whatever its
  // distance.
  long long nearestDistance = -1;
  for (int scale = 1; scale <= largestScale; ++scale) {
    for (const Extent extent : extentsOf(accepted)) {
      const long long distance =
          std::llabs(static_cast<long long>(width) - extentWidth(extent) * scale) +
          std::llabs(static_cast<long long>(height) - extentHeight(extent) * scale);
      // Strictly less, so a tie stays with the earlier, smaller size. For 100 x 70 the picture at
      // scale 2 is 16 + 10 = 26 off, the block at scale 2 is 14 + 8 = 22 off and wins, and the
      // picture at scale 3 is 46 off.
      if (nearestDistance < 0 || distance < nearestDistance) {
        nearest = {extent, scale};
        nearestDistance = distance;
      }
    }
  }
  return nearest;
}

}  // namespace

ImportSize importSize(int width, int height, std::optional<int> scale, AcceptedExtents accepted) {
  for (const Extent extent : extentsOf(accepted)) {
    // The division rounds down, so the candidate is only a guess until it is multiplied back. 90 /
    // 42 gives 2, but 2 x 42 is 84 and the width is refused. A width below the extent's gives 0,
    // which the range check rejects, as it does a given scale out of range.
    const int candidate = scale ? *scale : width / extentWidth(extent);
    if (candidate >= 1 && candidate <= largestScale &&
        static_cast<long long>(width) == static_cast<long long>(extentWidth(extent)) * candidate &&
        static_cast<long long>(height) ==
            static_cast<long long>(extentHeight(extent)) * candidate) {
      return {extent, candidate};
    }
  }
  // The search runs over all scales even when one was given, so the size suggested may belong to a
  // different scale.
  const ImportSize nearest = nearestSize(width, height, accepted);
  throw ConversionError("the picture is " + sizeText(width, height) + " pixels; " +
                        acceptedText(scale, accepted) + "; the nearest whole multiple is " +
                        extentText(nearest.extent, nearest.scale) + " at scale " +
                        std::to_string(nearest.scale) + ")");
}

}  // namespace pixboard
