#pragma once

namespace cdinsert {

// What the print pipeline asks of the front end that drives it: whether to
// stop, a chance to show the user where things stand before the pipeline
// waits on the printer, and word of each front-panel row sent. The dialogue
// answers through its console, the command line on its own; tests use a fake.
class PrintWatch {
 public:
  virtual ~PrintWatch() = default;
  // Ends the run (by throwing) when a break has been asked for.
  virtual void checkBreak() = 0;
  // The printer is about to be waited on.
  virtual void beforePrinterWait() = 0;
  // One front-panel row has gone to the printer.
  virtual void rowSent() = 0;
};

}  // namespace cdinsert
