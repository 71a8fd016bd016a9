#pragma once
#include <chrono>
#include <string>

#include "ports/port_base.h"
#include "ports/renderer_process.h"

namespace cdinsert::ports {

enum class RenderFormat { kPdf, kPng };

// Where the renderer is: beside the running executable, else on PATH.
std::string findRenderer();

// The virtual printer: the stream piped into the renderer, which writes the
// pages to a PDF or PNG file. The renderer starts at the first byte, so a
// run that never prints starts nothing and writes nothing; at the end of the
// job the port waits for it to write its pages and answers with the result;
// a run that ends before has it stopped, so that it writes nothing.
class RenderPort final : public PortBase {
 public:
  RenderPort(RenderFormat format, std::string outputPath, std::string renderer,
             std::chrono::milliseconds timeOut = kPortTimeOut);

 private:
  uint8_t deliver(uint8_t byte) override;
  uint8_t completeJob() override;
  void release(bool complete) override;
  std::string deliveredLine() const override;
  uint8_t failRenderer();

  RenderFormat format_;
  std::string outputPath_;
  std::string renderer_;
  RendererProcess process_;
  ByteWriter writer_ = writeWithoutSignals;
  std::string lastFile_;  // as the renderer told it
};

}  // namespace cdinsert::ports
