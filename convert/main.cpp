// pixboard-convert: drawing files to PNG and back, one pair or many files at once.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "convert/animation_file.hpp"
#include "convert/command_line.hpp"
#include "convert/conversion.hpp"
#include "convert/conversion_error.hpp"
#include "convert/sheet_file.hpp"

namespace pixboard {
namespace {

void tell(const std::string& line) {
  std::cerr << "pixboard-convert: " << line << '\n';
}

// Outputs written before they are put in place, so that their syncs share the disk's flushes;
// no more at once than leaves plenty of the process's file descriptors.
constexpr std::size_t conversionsAtOnce = 256;
constexpr std::size_t conversionThreads = 8;

// Runs the step for each index below the count on a few threads: conversions spend their time
// waiting for the disk in their syncs, and the disk serves such waits together.
void onThreads(std::size_t count, const std::function<void(std::size_t)>& step) {
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      step(i);
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(count, conversionThreads); ++i) {
    threads.emplace_back(work);
  }
  work();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

// Starts the conversions of the batch, then finishes them; tells the notes and failures in the
// order of the inputs. True when all were done.
bool convertBatch(const std::vector<std::pair<std::string, std::string>>& batch,
                  const ConversionOptions& options) {
  std::vector<StartedConversion> started(batch.size());
  std::vector<std::string> failures(batch.size());
  onThreads(batch.size(), [&](std::size_t i) {
    try {
      started[i] = startConversion(batch[i].first, batch[i].second, options);
    } catch (const ConversionError& error) {
      failures[i] = error.what();
    }
  });
  onThreads(batch.size(), [&](std::size_t i) {
    try {
      if (failures[i].empty()) {
        finishConversion(started[i]);
      }
    } catch (const ConversionError& error) {
      failures[i] = error.what();
    }
  });
  bool allDone = true;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (failures[i].empty()) {
      for (const std::string& note : started[i].notes) {
        tell(note);
      }
    } else {
      tell(failures[i]);
      allDone = false;
    }
  }
  return allDone;
}

// The inputs of a batch that would write the same output as another (P.png and P.PNG both
// become P.DRW): each group is told in one line and none of it is converted, so that no output
// depends on which conversion ends last.
std::vector<bool> collidingInputs(const std::vector<std::string>& files, FileKind source,
                                  FileKind target) {
  std::map<std::filesystem::path, std::vector<std::size_t>> writers;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (fileKindOf(files[i]) == source) {
      std::error_code failure;
      const std::filesystem::path out = pathWithKind(files[i], target);
      std::filesystem::path same = std::filesystem::weakly_canonical(out, failure);
      if (failure) {
        same = std::filesystem::absolute(out).lexically_normal();
      }
      writers[same].push_back(i);
    }
  }
  std::vector<bool> colliding(files.size(), false);
  for (const auto& [out, inputs] : writers) {
    if (inputs.size() < 2) {
      continue;
    }
    std::string names;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      names += (k == 0 ? "" : k + 1 == inputs.size() ? " and " : ", ") + files[inputs[k]];
      colliding[inputs[k]] = true;
    }
    tell(names + " would " + (inputs.size() == 2 ? "both " : "all ") + "be written to " +
         pathWithKind(files[inputs[0]], target) +
         (inputs.size() == 2 ? "; neither is converted" : "; none is converted"));
  }
  return colliding;
}

int run(const ConvertCommand& command) {
  if (!command.to) {
    return convertBatch({{command.files[0], command.files[1]}}, command.options)
               ? ConvertStatus::done
               : ConvertStatus::fileFailed;
  }
  const FileKind target = *command.to;
  const FileKind source = target == FileKind::png ? FileKind::drawing : FileKind::png;
  const std::vector<bool> colliding = collidingInputs(command.files, source, target);
  bool allDone = std::find(colliding.begin(), colliding.end(), true) == colliding.end();
  std::vector<std::pair<std::string, std::string>> batch;
  for (std::size_t i = 0; i < command.files.size(); ++i) {
    const std::string& in = command.files[i];
    if (fileKindOf(in) == source && !colliding[i]) {
      batch.emplace_back(in, pathWithKind(in, target));
    }
    const bool last = i + 1 == command.files.size();
    if (fileKindOf(in) != source || batch.size() == conversionsAtOnce || last) {
      allDone = convertBatch(batch, command.options) && allDone;
      batch.clear();
    }
    if (fileKindOf(in) != source) {
      tell(in + ": is not a " + (source == FileKind::png ? "PNG (.png)" : "drawing (.DRW)"));
      allDone = false;
    }
  }
  return allDone ? ConvertStatus::done : ConvertStatus::fileFailed;
}

// The drawing as a PNG of at most the thumbnail's size, as a file manager's thumbnailer asks:
// anything short of a whole picture leaves no output and exits 1.
int makeThumbnail(const ConvertCommand& command) {
  ConversionOptions options = command.options;
  options.scale = thumbnailScale(command.thumbnailSize, options.block);
  try {
    StartedConversion started = startPngExport(command.files[0], command.files[1], options);
    finishConversion(started);
    for (const std::string& note : started.notes) {
      tell(note);
    }
    return ConvertStatus::done;
  } catch (const ConversionError& error) {
    tell(error.what());
    return ConvertStatus::fileFailed;
  }
}

// The drawings as a sprite sheet and its frame list: all of them, or no output at all.
int makeSheet(const ConvertCommand& command) {
  SheetRequest request{command.output, command.data, command.columns, command.delayMs.value_or(100),
                       PIXBOARD_VERSION};
  try {
    writeSheet(command.files, request, command.options);
    return ConvertStatus::done;
  } catch (const ConversionError& error) {
    tell(error.what());
    return ConvertStatus::fileFailed;
  }
}

// The drawings as the frames of a looping GIF: all of them, or no output at all.
int makeAnimation(const ConvertCommand& command) {
  try {
    writeAnimation(command.files, command.output, command.delayMs.value_or(100), command.options);
    return ConvertStatus::done;
  } catch (const ConversionError& error) {
    tell(error.what());
    return ConvertStatus::fileFailed;
  }
}

}  // namespace
}  // namespace pixboard

int main(int argc, char** argv) {
  using namespace pixboard;
  // A write past the file-size limit fails with EFBIG, which is reported as a full disk,
  // instead of ending the process with its work lost.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  ConvertCommand command;
  try {
    command = parseConvertCommand(arguments);
  } catch (const std::invalid_argument& error) {
    std::cerr << "pixboard-convert: " << error.what() << '\n' << convertUsage();
    return ConvertStatus::usageError;
  }
  if (command.action == ConvertCommand::Action::convert) {
    return run(command);
  }
  if (command.action == ConvertCommand::Action::thumbnail) {
    return makeThumbnail(command);
  }
  if (command.action == ConvertCommand::Action::sheet) {
    return makeSheet(command);
  }
  if (command.action == ConvertCommand::Action::animate) {
    return makeAnimation(command);
  }
  if (command.action == ConvertCommand::Action::help) {
    std::cout << convertUsage();
  } else {
    std::cout << "pixboard-convert " PIXBOARD_VERSION "\n";
  }
  std::cout.flush();
  // Output that could not be written (a full disk, a closed pipe) is no success.
  return std::cout ? ConvertStatus::done : ConvertStatus::fileFailed;
}
