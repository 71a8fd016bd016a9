#pragma once
#include <stdexcept>
#include <string>

namespace cdinsert::errors {

// Input the command line will not print: a file, a record or an option's
// text, with the words that name it and say what is wrong ("cd.cue: 100
// TRACK lines; a CD holds 99"). Thrown where the fault is found and caught
// where the inserts are checked, so nothing is printed after one.
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace cdinsert::errors
