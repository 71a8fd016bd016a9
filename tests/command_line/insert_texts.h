#pragma once
// An insert as the command line's test cases write one, and what checking
// one gives: the insert, or the words of its refusal.
#include <string>
#include <vector>

#include "errors/refusal.h"
#include "print/insert.h"

namespace cdinsert::command_line {

// An insert's title and its body as rows at normal width (each entry wrapped
// as the card wraps it; an entry that needs no wrap is one row).
struct InsertText {
  std::string title;
  std::vector<std::string> lines;
};

inline InsertText textsOf(const Insert& insert) {
  InsertText texts{insert.title, {}};
  for (const BodyEntry& entry : insert.entries)
    for (std::string& row : wrapEntry(entry.text, kNormalWidthBytes))
      texts.lines.push_back(std::move(row));
  return texts;
}

struct InsertCheck {
  InsertText insert;
  std::string problem;  // the refusal's words, or "" for a good insert
};

// What `read` (a call that makes an insert or refuses it) gives.
template <typename Read>
InsertCheck checked(Read read) {
  try {
    return {textsOf(read()), ""};
  } catch (const errors::Refusal& refusal) {
    return {{}, refusal.what()};
  }
}

}  // namespace cdinsert::command_line
