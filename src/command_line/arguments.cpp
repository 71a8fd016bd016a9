#include "command_line/arguments.h"

#include <array>

#include "os/message_text.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kArgumentShown = 60;

enum class Option { kDraft, kTitle, kLine, kFrom, kPrinter, kOutput };

struct OptionName {
  std::string_view name;
  Option option;
};

constexpr std::array<OptionName, 6> kOptions{{
    {"--draft", Option::kDraft},
    {"--title", Option::kTitle},
    {"--line", Option::kLine},
    {"--from", Option::kFrom},
    {"--printer", Option::kPrinter},
    {"-o", Option::kOutput},
}};

std::string quoted(std::string_view argument) {
  return "'" + os::printable(argument, kArgumentShown) + "'";
}

const OptionName* findOption(std::string_view name) {
  for (const OptionName& entry : kOptions) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Stores one value; "" when it was taken, else the problem.
std::string store(InsertOptions& options, Option option, std::string value, std::string_view name) {
  const auto once = [&](std::optional<std::string>& slot) -> std::string {
    if (slot) return "option '" + std::string(name) + "' given twice";
    slot = std::move(value);
    return "";
  };
  switch (option) {
    case Option::kTitle:
      return once(options.title);
    case Option::kFrom:
      return once(options.from);
    case Option::kPrinter:
      return once(options.printer);
    case Option::kOutput:
      return once(options.output);
    case Option::kLine:
      options.lines.push_back(std::move(value));
      return "";
    case Option::kDraft:
      break;
  }
  if (options.draft) return "option '--draft' given twice";
  options.draft = true;
  return "";
}

// The rules between options, once all are read.
std::string checkCombination(const InsertOptions& options) {
  if (options.printer && options.output) return "--printer and -o cannot be used together";
  if (options.from && (options.title || !options.lines.empty()))
    return "--from cannot be used with --title or --line";
  if (!options.title && !options.lines.empty()) return "--line needs --title";
  if (!options.title && !options.from) return "--title or --from is needed";
  return "";
}

}  // namespace

ParsedArguments parseArguments(std::span<const std::string_view> arguments) {
  ParsedArguments parsed;
  for (std::size_t i = 0; i < arguments.size() && parsed.problem.empty(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument.size() < 2 || argument.front() != '-') {
      parsed.problem = "unexpected argument " + quoted(argument);
      break;
    }
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
    const std::string_view name = argument.substr(0, equals);
    const OptionName* entry = findOption(name);
    if (name == "--help" || name == "--version" || name == "--printers") {
      parsed.problem = "option " + quoted(name) + " stands alone";
    } else if (!entry) {
      parsed.problem = "unknown option " + quoted(name);
    } else if (entry->option == Option::kDraft) {
      parsed.problem = equals == argument.npos ? store(parsed.options, entry->option, "", name)
                                               : "option '--draft' takes no value";
    } else if (equals != argument.npos) {
      parsed.problem =
          store(parsed.options, entry->option, std::string(argument.substr(equals + 1)), name);
    } else if (i + 1 < arguments.size()) {
      parsed.problem = store(parsed.options, entry->option, std::string(arguments[++i]), name);
    } else {
      parsed.problem = "option '" + std::string(name) + "' needs a value";
    }
  }
  if (parsed.problem.empty()) parsed.problem = checkCombination(parsed.options);
  return parsed;
}

}  // namespace cdinsert::command_line
