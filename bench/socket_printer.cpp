// A printer on a Unix stream socket for the whole-program figures, and the
// bare client loop the print job is measured against.
//
//   bench_socket_printer serve SOCKET [--from N] [--hold-at N] [--save FILE]
//     Prints "ready", then serves one connection: every byte is answered with
//     0x90 (selected, not busy). When the client closes it prints one JSON
//     line: the bytes taken, and the seconds from the arrival of byte N
//     (--from, default 0) to the answer of the last byte. With --hold-at the
//     answer to that byte waits, after "holding" is printed, for a line on
//     standard input. --save writes the bytes taken to FILE.
//   bench_socket_printer send SOCKET FILE [--from N]
//     Sends the bytes of FILE from offset N one at a time, reading each answer.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kReady = static_cast<char>(0x90);
constexpr int kUsage = 2, kFailure = 1;

struct Options {
  std::string mode;
  std::string socketPath;
  std::string file;  // send: the bytes to send
  std::size_t from = 0;
  std::optional<std::size_t> holdAt;
  std::string save;
};

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_socket_printer: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(kFailure);
}

[[noreturn]] void usage() {
  std::fputs(
      "usage: bench_socket_printer serve SOCKET [--from N] [--hold-at N] [--save FILE]\n"
      "       bench_socket_printer send SOCKET FILE [--from N]\n",
      stderr);
  std::exit(kUsage);
}

std::size_t count(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0') usage();
  return value;
}

Options parse(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--from" && hasValue) {
      options.from = count(args[++i].c_str());
    } else if (args[i] == "--hold-at" && hasValue) {
      options.holdAt = count(args[++i].c_str());
    } else if (args[i] == "--save" && hasValue) {
      options.save = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() < 2) usage();
  options.mode = positional[0];
  options.socketPath = positional[1];
  if (options.mode == "send" && positional.size() == 3) {
    options.file = positional[2];
  } else if (options.mode != "serve" || positional.size() != 2) {
    usage();
  }
  return options;
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    die(path);
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

void writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) die("write");
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

int listenOn(const std::string& path) {
  const sockaddr_un address = addressOf(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) die("socket");
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) die(path);
  if (listen(fd, 1) != 0) die("listen");
  return fd;
}

void waitForRelease() {
  std::cout << "holding" << std::endl;
  std::string line;
  std::getline(std::cin, line);
}

// Answers every byte; returns the time of the last answer.
Clock::time_point answerAll(int client, const Options& options, std::string& taken,
                            Clock::time_point& fromArrival) {
  Clock::time_point lastAnswer = Clock::now();
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(client, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) die("read");
    if (n == 0) return lastAnswer;
    const auto arrival = Clock::now();
    const std::size_t first = taken.size();
    taken.append(buffer, static_cast<std::size_t>(n));
    if (options.from >= first && options.from < taken.size()) fromArrival = arrival;
    const std::string answers(static_cast<std::size_t>(n), kReady);
    if (options.holdAt && *options.holdAt >= first && *options.holdAt < taken.size()) {
      const std::size_t before = *options.holdAt - first;
      writeAll(client, answers.data(), before);
      waitForRelease();
      writeAll(client, answers.data() + before, answers.size() - before);
    } else {
      writeAll(client, answers.data(), answers.size());
    }
    lastAnswer = Clock::now();
  }
}

int serve(const Options& options) {
  const int listener = listenOn(options.socketPath);
  std::cout << "ready" << std::endl;
  const int client = accept(listener, nullptr, nullptr);
  if (client < 0) die("accept");
  std::string taken;
  Clock::time_point fromArrival{};
  const Clock::time_point end = answerAll(client, options, taken, fromArrival);
  close(client);
  close(listener);
  unlink(options.socketPath.c_str());
  if (!options.save.empty()) std::ofstream(options.save, std::ios::binary) << taken;
  const std::chrono::duration<double> job = end - fromArrival;
  std::cout << "{\"bytes\": " << taken.size()
            << ", \"seconds\": " << (taken.size() > options.from ? job.count() : 0.0) << "}"
            << std::endl;
  return 0;
}

int send(const Options& options) {
  std::ifstream in(options.file, std::ios::binary);
  if (!in) die(options.file);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const sockaddr_un address = addressOf(options.socketPath);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) die("socket");
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    die(options.socketPath);
  for (std::size_t i = options.from; i < bytes.size(); ++i) {
    writeAll(fd, &bytes[i], 1);
    char answer = 0;
    ssize_t n = 0;
    do {
      n = read(fd, &answer, 1);
    } while (n < 0 && errno == EINTR);
    if (n != 1) die("read the answer");
  }
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  return options.mode == "serve" ? serve(options) : send(options);
}
