#pragma once
#include <chrono>
#include <string>

#include "platform/ports/port_base.h"
#include "platform/ports/renderer_process.h"

namespace cdinsert::platform {

// How long the end of a run waits for the renderer to write its output.
inline constexpr std::chrono::milliseconds kRendererWait{30'000};

enum class RenderFormat { kPdf, kPng };

// Where the renderer is: beside the running executable, else on PATH.
std::string findRenderer();

// The virtual printer: the stream piped into the renderer, which writes the
// pages to a PDF or PNG file. The renderer starts at the first byte, so a
// run that never prints starts nothing and writes nothing.
class RenderPort final : public PortBase {
 public:
  RenderPort(RenderFormat format, std::string outputPath, std::string renderer,
             std::chrono::milliseconds timeOut = kPortTimeOut,
             std::chrono::milliseconds rendererWait = kRendererWait);
  ~RenderPort() override;
  std::string finish() override;

 private:
  uint8_t deliver(uint8_t byte) override;

  RenderFormat format_;
  std::string outputPath_;
  std::string renderer_;
  std::chrono::milliseconds timeOut_;
  std::chrono::milliseconds rendererWait_;
  RendererProcess process_;
  ByteWriter writer_ = writeWithoutSigpipe;
};

}  // namespace cdinsert::platform
