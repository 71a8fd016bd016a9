/*
 * Turns the argument list into an action, the insert options and at most one problem text.
 * parseArguments walks the list and hands each option to takeOption, which finds it in kOptions
 * and lets store fill its field; an empty string from these helpers means no problem. Rules
 * between options wait for checkCombination after the walk, since options may come in any order.
 */
#include "command_line/arguments.h"

#include <array>

#include "os/message_text.h"

namespace cdinsert::command_line {

namespace {

constexpr std::size_t kArgumentShown = 60;

enum class Option {
  kDraft,
  kPreview,
  kFront,
  kTimes,
  kTitle,
  kLine,
  kFrom,
  kTracks,
  kEncoding,
  kFrontTitle,
  kFrontPerformer,
  kPrinter,
  kOutput
};

struct OptionName {
  std::string_view name;
  Option option;
};

// An option added here also needs its case in store and, if it takes no value, a place in isFlag;
// without that it would ask for a value.
constexpr std::array<OptionName, 13> kOptions{{
    {"--draft", Option::kDraft},
    {"--preview", Option::kPreview},
    {"--front", Option::kFront},
    {"--times", Option::kTimes},
    {"--title", Option::kTitle},
    {"--line", Option::kLine},
    {"--from", Option::kFrom},
    {"--tracks", Option::kTracks},
    {"--encoding", Option::kEncoding},
    {"--front-title", Option::kFrontTitle},
    {"--front-performer", Option::kFrontPerformer},
    {"--printer", Option::kPrinter},
    {"-o", Option::kOutput},
}};

std::string quoted(std::string_view argument) {
  return "'" + os::printable(argument, kArgumentShown) + "'";
}

// The match is exact, so a shortened name such as --prev is unknown.
const OptionName* findOption(std::string_view name) {
  for (const OptionName& entry : kOptions) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Stores one value; "" when it was taken, else the problem.
std::string store(InsertOptions& options, Option option, std::string value, std::string_view name) {
  // Tests whether the slot is set, not whether its text is empty, so --title= followed by
  // --title=A is refused as given twice.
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
    case Option::kTracks:
      options.tracks.push_back(std::move(value));
      return "";
    case Option::kEncoding:
      return once(options.encoding);
    case Option::kFrontTitle:
      return once(options.frontTitle);
    case Option::kFrontPerformer:
      return once(options.frontPerformer);
    case Option::kPrinter:
      return once(options.printer);
    case Option::kOutput:
      return once(options.output);
    case Option::kLine:
      options.lines.push_back(std::move(value));
      return "";
    case Option::kDraft:
      options.draft = true;
      return "";
    case Option::kPreview:
      options.preview = true;
      return "";
    case Option::kFront:
      options.front = true;
      return "";
    case Option::kTimes:
      options.times = true;
      return "";
  }
  return "";
}

bool isFlag(Option option) {
  return option == Option::kDraft || option == Option::kPreview || option == Option::kFront ||
         option == Option::kTimes;
}

// The rules between options, once all are read.
std::string checkCombination(const InsertOptions& options) {
  // The first broken rule is the one told, so the order of the tests picks the message.
  if (options.printer && options.output) return "--printer and -o cannot be used together";
  if (options.preview && (options.printer || options.output))
    return std::string(options.printer ? "--printer" : "-o") +
           " cannot be used with --preview: a preview prints nothing";
  const bool tracks = !options.tracks.empty();
  if (tracks && (options.from || !options.lines.empty()))
    return "--tracks cannot be used with --from or --line";
  if (options.from && (options.title || !options.lines.empty()))
    return "--from cannot be used with --title or --line";
  // --line with --tracks or --from has been refused above, so only a missing title is left to
  // tell.
  if (!options.title && !options.lines.empty()) return "--line needs --title";
  if (options.encoding && !options.from && !tracks) return "--encoding needs --from or --tracks";
  if (options.times && !tracks) return "--times needs --tracks";
  if (!options.front && options.frontTitle) return "--front-title needs --front";
  if (!options.front && options.frontPerformer) return "--front-performer needs --front";
  if (!options.title && !options.from && !tracks) return "--title, --from or --tracks is needed";
  return "";
}

// One option and its value, if it takes one, from arguments[i] on; moves
// `i` past what it took. "" when it was taken, else the problem.
std::string takeOption(std::span<const std::string_view> arguments, std::size_t& i,
                       ParsedArguments& parsed) {
  const std::string_view argument = arguments[i];
  // Only a long option splits at its first '=': --title=a=b gives the name --title and the value
  // a=b, while -o=x stays whole and is unknown.
  const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
  const std::string_view name = argument.substr(0, equals);
  if (name == "--help" || name == "--version") {
    // The first of the two wins, and no later option changes the action back.
    if (parsed.action == Action::kDialogue || parsed.action == Action::kInsert)
      parsed.action = name == "--help" ? Action::kHelp : Action::kVersion;
    return "";
  }
  if (name == "--printers") {
    // Counts the whole list, so even a trailing -- is too much.
    if (arguments.size() != 1) return "option " + quoted(name) + " stands alone";
    parsed.action = Action::kPrinters;
    return "";
  }
  const OptionName* entry = findOption(name);
  if (!entry) return "unknown option " + quoted(name);
  // Set before the value is looked at; a help or version action already chosen stays.
  if (parsed.action == Action::kDialogue) parsed.action = Action::kInsert;
  if (isFlag(entry->option)) {
    if (equals != argument.npos) return "option " + quoted(name) + " takes no value";
    return store(parsed.options, entry->option, "", name);
  }
  if (equals != argument.npos)
    return store(parsed.options, entry->option, std::string(argument.substr(equals + 1)), name);
  // The next argument is the value whatever it looks like: --title --draft sets the title to
  // --draft. Moving i onto it makes the caller's loop step past it.
  if (i + 1 < arguments.size())
    return store(parsed.options, entry->option, std::string(arguments[++i]), name);
  return "option '" + std::string(name) + "' needs a value";
}

}  // namespace

ParsedArguments parseArguments(std::span<const std::string_view> arguments) {
  ParsedArguments parsed;
  std::string problem;
  bool optionsEnded = false;
  // Read to the end even after a problem: a --help further on still wins.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    std::string found;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
      // A lone - and an empty argument land here too; the size test also keeps front() off an
      // empty view.
      found = "unexpected argument " + quoted(argument);
    } else {
      found = takeOption(arguments, i, parsed);
    }
    // Keeps the first problem; later ones are dropped.
    if (problem.empty()) problem = std::move(found);
  }
  // Leaves the problem text empty, whatever was found on the way.
  if (parsed.action == Action::kHelp || parsed.action == Action::kVersion) return parsed;
  if (problem.empty() && parsed.action == Action::kInsert)
    problem = checkCombination(parsed.options);
  // A stray word on its own leaves the action at kDialogue; the change keeps a refused command
  // line from looking like a request for the dialogue.
  if (!problem.empty()) parsed.action = Action::kInsert;
  parsed.problem = std::move(problem);
  return parsed;
}

}  // namespace cdinsert::command_line
