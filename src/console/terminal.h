#pragma once
#include "console/screen.h"

namespace cdinsert::console {

// The display the console draws its screen model on.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Make the display show the screen model and its cursor as they are now.
  virtual void show(const Screen& screen) = 0;
  // The beep (byte 7).
  virtual void beep() = 0;
};

}  // namespace cdinsert::console
