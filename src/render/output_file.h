#pragma once
#include <cairo.h>

#include <cstddef>
#include <exception>
#include <string>

namespace cdinsert::render {

// Where a PDF or PNG goes: a file, created (or emptied) when it is opened, or
// standard output when the path is empty. Failures throw RenderError naming
// the file and the system's reason.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(const unsigned char* data, size_t length);
  void close();

  // A cairo_write_func_t for writing through cairo's stream functions with
  // this file as closure. Cairo cannot carry an exception, so a failure is
  // kept until throwIfFailed.
  static cairo_status_t cairoWrite(void* file, const unsigned char* data, unsigned int length);
  void throwIfFailed() const;

 private:
  [[noreturn]] void fail(int error) const;

  std::string name_;
  int fd_;
  bool owned_;
  std::exception_ptr failure_;
};

}  // namespace cdinsert::render
