#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ports/port_base.h"
#include "ports/renderer_process.h"

namespace cdinsert::ports {

// What the ports that print through cdinsert-render share (the virtual
// printer's pdf: and png: port, and the CUPS module's print: port): the
// renderer started, handed the stream, awaited, and each of its failures
// told once, as the port's status and reason.
class RenderingPort : public PortBase {
 protected:
  RenderingPort(std::string name, std::string renderer, std::chrono::milliseconds timeOut);

  // Starts the renderer with `arguments`; `output`, when not -1, is its
  // standard output.
  uint8_t startRenderer(const std::vector<std::string>& arguments, int output = -1);
  // Hands `bytes` to the renderer within the wait of the byte being offered.
  // A renderer that has gone answers with how it ended.
  uint8_t feedRenderer(std::span<const uint8_t> bytes);
  // The input is whole: closes it and waits for the renderer's exit, whose
  // result is the answer. A break or the deadline stops the renderer; the
  // job is then done only if it had exited cleanly, or jobDoneAnyway() says so.
  uint8_t awaitRenderer();
  // Ends a renderer still running, so that it writes nothing.
  void stopRenderer() { process_.stop(); }
  // After a clean exit: the last file the renderer put in place, as it told it.
  const std::string& renderersLastFile() const { return lastFile_; }
  // Whether a job whose renderer was stopped before its exit was seen is
  // done all the same (its file in place).
  virtual bool jobDoneAnyway() const { return false; }

 private:
  std::string renderer_;
  RendererProcess process_;
  Writer writer_ = nullptr;  // chosen when the renderer starts
  std::string lastFile_;
};

}  // namespace cdinsert::ports
