#pragma once
#include <sys/types.h>
#include <chrono>
#include <string>

#include "ports/rendering_port.h"

namespace cdinsert::ports {

enum class RenderFormat { kPdf, kPng };

// Where the renderer is: beside the running executable, else on PATH.
std::string findRenderer();

// The virtual printer: the stream piped into the renderer in pieces, which writes the
// pages to a PDF or PNG file (or, for a path that names one of the
// program's own descriptors, through that descriptor). The renderer starts
// at the first byte, so a run that never prints starts nothing and writes
// nothing; at the end of the job the port waits for it to write its pages
// and answers with the result; a run that ends before has it stopped, so
// that it writes nothing. A break or the deadline during that wait stops it
// too, and then the answer is what really happened: the file in place is a
// job done, an earlier file kept is a job cut short.
class RenderPort final : public RenderingPort {
 public:
  RenderPort(RenderFormat format, std::string outputPath, std::string renderer,
             std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  bool holdsBytes() const override { return true; }
  uint8_t deliver(uint8_t byte) override;
  uint8_t completeJob() override;
  void release(bool complete) override;
  std::string deliveredLine() const override;
  uint8_t start();
  // Whether the output file is no longer the one found at the start.
  bool jobDoneAnyway() const override;

  RenderFormat format_;
  std::string outputPath_;
  // The output file found at the start, to tell whether it was replaced.
  bool outputFound_ = false;
  dev_t outputDevice_ = 0;
  ino_t outputInode_ = 0;
};

}  // namespace cdinsert::ports
