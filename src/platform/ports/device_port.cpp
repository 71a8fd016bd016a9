/*
 * Sends bytes one at a time to a printer device and turns each outcome into a status. The first
 * byte opens the device; each byte is then written within the time-out, and after a successful
 * write the driver is asked for the printer's line status. finish() closes the device, so a later
 * byte would open it again.
 */
#include "platform/ports/device_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <cerrno>

#include "platform/ports/port_text.h"

namespace cdinsert::platform {

namespace {

std::string nameFor(const std::vector<std::string>& devices) {
  return devices.size() == 1 ? devices.front() : "default";
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string noPrinterReason(const std::vector<std::string>& devices) {
  std::string reason = "no printer at ";
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (i > 0) reason += " or ";
    reason += devices[i];
  }
  return reason;
}

std::string lineStatusReason(uint8_t status) {
  if (status == kStatusOutOfPaper) return "printer reports paper out";
  if (status == kStatusIoError) return "printer reports an error";
  return "printer is off line";
}

}  // namespace

std::vector<std::string> defaultPrinterDevices() {
  return {"/dev/usb/lp0", "/dev/lp0"};
}

DevicePort::DevicePort(std::vector<std::string> devices, std::chrono::milliseconds timeOut)
    : PortBase(nameFor(devices)), devices_(std::move(devices)), timeOut_(timeOut) {}

std::string DevicePort::finish() {
  device_.reset();
  return "";
}

uint8_t DevicePort::deliver(uint8_t byte) {
  if (!device_.valid()) {
    if (const uint8_t status = openDevice(); status != kStatusReady) return status;
  }
  // The deadline is set anew here, so timeOut_ limits the wait for one byte, not for a whole
  // document.
  const int error =
      writeByteBefore(device_.get(), byte, PortClock::now() + timeOut_, writeWithoutSigpipe);
  if (error == ETIMEDOUT)
    return fail(kStatusTimeOut, "printer not ready within " + durationText(timeOut_));
  if (error == ENOSPC) return failWithError(kStatusOutOfPaper, error);
  if (error != 0) return failWithError(kStatusIoError, error);
  return lineStatus();
}

uint8_t DevicePort::openDevice() {
  const std::string* chosen = nullptr;
  // The first path that exists is taken, even if opening it then fails; the ones after it are not
  // tried in that call.
  for (const std::string& device : devices_) {
    if (exists(device)) {
      chosen = &device;
      break;
    }
  }
  if (chosen == nullptr) return fail(kStatusTimeOut, noPrinterReason(devices_));
  rename(*chosen);
  int fd;
  do {
    // O_NONBLOCK lets writeByteBefore() keep its deadline; a blocking write could outlast it.
    fd = ::open(chosen->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    device_.reset(fd);
    return kStatusReady;
  }
  // A node with no device behind it, or one gone since the stat, counts as a missing printer and
  // not as an I/O error.
  const bool absent = errno == ENOENT || errno == ENXIO || errno == ENODEV;
  return failWithError(absent ? kStatusTimeOut : kStatusIoError, errno);
}

uint8_t DevicePort::lineStatus() {
  if (!lineStatusOffered_) return kStatusReady;
  int bits = 0;
  if (ioctl(device_.get(), LPGETSTATUS, &bits) < 0) {
    // These two mean that the driver does not know the request, so it is not asked again and
    // written bytes count as ready.
    if (errno != ENOTTY && errno != EINVAL) return failWithError(kStatusIoError, errno);
    lineStatusOffered_ = false;
    return kStatusReady;
  }
  const uint8_t status = statusFromLineBits(bits);
  if (status == kStatusReady) return status;
  return fail(status, lineStatusReason(status));
}

uint8_t statusFromLineBits(int bits) {
  // Paper out comes first, so it wins over an error shown with it. The error line is active low: a
  // clear LP_PERRORP means an error, so bits of 0 give an I/O error before selection is looked at.
  if (bits & LP_POUTPA) return kStatusOutOfPaper;
  if (!(bits & LP_PERRORP)) return kStatusIoError;
  if (!(bits & LP_PSELECD)) return kStatusTimeOut;
  return kStatusReady;
}

}  // namespace cdinsert::platform
