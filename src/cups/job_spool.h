#pragma once
#include <cstdint>
#include <string>

#include "ports/descriptor_io.h"

namespace cdinsert::cups {

// The bytes of a job that goes out whole, kept in an unnamed temporary file
// (in TMPDIR, else /tmp) rather than in memory: a job of many inserts is a
// thousand times larger than the list it was made from. Nothing of the file
// outlives the spool, however the program ends.
class JobSpool {
 public:
  // Adds one byte; an errno when the file cannot be made or written, else 0.
  int add(uint8_t byte);
  // Writes out what is still held; an errno, else 0. Then the file holds
  // every byte added, from offset 0.
  int finish();
  int fd() const { return file_.get(); }

 private:
  int open();
  int flush();

  os::UniqueFd file_;
  std::string held_;
};

}  // namespace cdinsert::cups
