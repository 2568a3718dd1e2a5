// pixboard-convert: drawing files to PNG and back, one pair or many files at once.
#include <algorithm>
#include <atomic>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "convert/command_line.hpp"
#include "convert/conversion.hpp"
#include "convert/conversion_error.hpp"
#include "services/host_files.hpp"

namespace pixboard {
namespace {

void tell(const std::string& line) {
  std::cerr << "pixboard-convert: " << line << '\n';
}

// Outputs written before they are put in place, so that their syncs share the disk's flushes;
// no more at once than leaves plenty of the process's file descriptors.
constexpr std::size_t conversionsAtOnce = 256;
constexpr std::size_t finishingThreads = 8;

// Puts the started outputs in place, several threads at once: each waits for the disk in its
// sync, and the disk serves such waits together.
void finishAll(std::vector<StartedConversion>& started, std::vector<std::string>& failures) {
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < started.size(); i = next++) {
      if (failures[i].empty()) {
        try {
          finishConversion(started[i]);
        } catch (const ConversionError& error) {
          failures[i] = error.what();
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(started.size(), finishingThreads); ++i) {
    threads.emplace_back(work);
  }
  work();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

// Starts the conversions of the batch, then finishes them; tells the notes and failures in the
// order of the inputs. True when all were done.
// The folders whose leftovers of dead processes were removed in this run.
using CleanedFolders = std::set<std::string>;

bool convertBatch(const std::vector<std::pair<std::string, std::string>>& batch,
                  const ConversionOptions& options, CleanedFolders& cleaned) {
  std::vector<StartedConversion> started(batch.size());
  std::vector<std::string> failures(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) {
    ConversionOptions each = options;
    const bool firstInFolder = cleaned.insert(folderOf(batch[i].second)).second;
    each.leftovers = firstInFolder ? Leftovers::remove : Leftovers::keep;
    try {
      started[i] = startConversion(batch[i].first, batch[i].second, each);
    } catch (const ConversionError& error) {
      failures[i] = error.what();
    }
  }
  finishAll(started, failures);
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

int run(const ConvertCommand& command) {
  CleanedFolders cleaned;
  if (!command.to) {
    return convertBatch({{command.files[0], command.files[1]}}, command.options, cleaned)
               ? ConvertStatus::done
               : ConvertStatus::fileFailed;
  }
  const FileKind target = *command.to;
  const FileKind source = target == FileKind::png ? FileKind::drawing : FileKind::png;
  bool allDone = true;
  std::vector<std::pair<std::string, std::string>> batch;
  for (std::size_t i = 0; i < command.files.size(); ++i) {
    const std::string& in = command.files[i];
    if (fileKindOf(in) == source) {
      batch.emplace_back(in, pathWithKind(in, target));
    }
    const bool last = i + 1 == command.files.size();
    if (fileKindOf(in) != source || batch.size() == conversionsAtOnce || last) {
      allDone = convertBatch(batch, command.options, cleaned) && allDone;
      batch.clear();
    }
    if (fileKindOf(in) != source) {
      tell(in + ": is not a " + (source == FileKind::png ? "PNG (.png)" : "drawing (.DRW)"));
      allDone = false;
    }
  }
  return allDone ? ConvertStatus::done : ConvertStatus::fileFailed;
}

}  // namespace
}  // namespace pixboard

int main(int argc, char** argv) {
  using namespace pixboard;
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
  if (command.action == ConvertCommand::Action::help) {
    std::cout << convertUsage();
  } else {
    std::cout << "pixboard-convert " PIXBOARD_VERSION "\n";
  }
  std::cout.flush();
  // Output that could not be written (a full disk, a closed pipe) is no success.
  return std::cout ? ConvertStatus::done : ConvertStatus::fileFailed;
}
