#pragma once
#include <cstdint>
#include <string>

#include "os/outcome.h"
#include "os/unique_fd.h"

namespace cdinsert::cups {

// The bytes of a job that goes out whole, kept in an unnamed temporary file
// (in TMPDIR, else /tmp) rather than in memory: a job of many inserts is a
// thousand times larger than the list it was made from. Nothing of the file
// outlives the spool, however the program ends.
class JobSpool {
 public:
  // Adds one byte: done, or the system's failure to make or write the file.
  os::Outcome add(uint8_t byte);
  // Writes out what is still held, answering as add() does. Then the file
  // holds every byte added, from offset 0.
  os::Outcome finish();
  int fd() const { return file_.get(); }

 private:
  os::Outcome open();
  os::Outcome flush();

  os::UniqueFd file_;
  std::string held_;
};

}  // namespace cdinsert::cups
