#pragma once
#include <cairo.h>

#include <cstddef>
#include <exception>
#include <string>

#include "files/whole_file.h"

namespace cdinsert::render {

// Where a PDF or PNG goes, written whole or not at all. A file is written as
// a temporary beside it (files::WholeFile), in writes of kBufferSize, and
// put in place by commit(); close() may come first, so that a run of many
// files holds one descriptor at a time. Standard output (an empty path) gets
// the bytes, held until then, at commit(). A file never committed leaves
// nothing behind. Failures throw RenderError naming the file and the
// system's reason.
class OutputFile {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  void write(const unsigned char* data, size_t length);
  // Writes what is held and closes the file, which stays a temporary until
  // commit(); standard output keeps its bytes until then.
  void close();
  void commit();

  // A cairo_write_func_t for writing through cairo's stream functions with
  // this file as closure. Cairo cannot carry an exception, so a failure is
  // kept until throwIfFailed.
  static cairo_status_t cairoWrite(void* file, const unsigned char* data, unsigned int length);
  void throwIfFailed() const;

 private:
  [[noreturn]] void fail(const std::string& reason) const;
  void flush();
  void writeAll(int fd, const unsigned char* data, size_t length) const;

  std::string name_;
  bool toStandardOutput_;
  files::WholeFile file_;
  std::string held_;  // what the file gets at the next flush, standard output at commit
  std::exception_ptr failure_;
};

// The name messages give the output at `path`: the path, or "standard output".
std::string outputName(const std::string& path);

}  // namespace cdinsert::render
