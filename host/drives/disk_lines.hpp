// The disk lines of a recording: every answer a drive gave, one item "<disk QUESTION ANSWER>" a
// line, in a key script that skips them. Paths, names and bytes are quoted so that a line stays
// one printable line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/drive.hpp"

namespace pixboard {

// "..." with \\, \", \r, \n and \xHH for every byte that is no printable character or is one of
// the key script's angle brackets.
std::string quotedText(std::string_view bytes);

// One word of a disk item: a bare word, or the text of a quoted one.
struct DiskToken {
  std::string text;
  bool quoted = false;
};

// The words of a disk item's text (what follows "disk "). Throws std::invalid_argument for an
// unclosed quote or a bad escape.
std::vector<DiskToken> diskTokens(std::string_view text);

std::string_view failureName(DriveFailure failure);
std::optional<DriveFailure> failureNamed(std::string_view name);

// How many words after the operation make its question ("list" has a folder and a pattern,
// "root", "cwd" and "data" have none, the rest one path).
std::size_t questionWords(std::string_view operation);

// The question as a recording writes it: the operation and its quoted words.
std::string diskQuestion(std::string_view operation, std::string_view path = {},
                         std::optional<std::string_view> pattern = std::nullopt);

}  // namespace pixboard
