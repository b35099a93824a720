/*
 * Turns the program's arguments into a CommandLine: a help request, a usage error with its
 * message, or a conversion with its flags, numbers and two file names. ScanArguments walks the
 * arguments and calls back for each option. The callback sets the flags and notes, for --threads
 * and --max-scans, the index their value will have among the operands. After the scan, each noted
 * operand is checked as a whole number, copied into the line and erased. Exactly two operands must
 * remain, the input and the output.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "argument_scan.h"

namespace Lumarc::Tools {
namespace {

// Only error is set; every caller returns this at once, so no partly parsed field survives into
// it.
CommandLine UsageError(std::string why) {
  CommandLine line;
  line.error = std::move(why);
  return line;
}

// A whole decimal number from minimum up, or nothing.
std::optional<unsigned> WholeNumber(std::string_view text, unsigned minimum) {
  unsigned number = 0;
  // from_chars into an unsigned takes no sign and fails on overflow or an empty text, and the end
  // check rejects trailing characters: "4x" stops at 'x' and gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < minimum) {
    return std::nullopt;
  }
  return number;
}

// An option that takes the operand after it as its value.
struct ValueOption {
  std::string_view name;
  std::size_t operand;  // the value's index among the operands
};

// What each option with a value accepts, and what it says when given something else.
struct ValueRule {
  unsigned minimum;
  const char* needs;
};

// Any name other than --threads gets the --max-scans rule, so only those two names may be passed.
ValueRule RuleFor(std::string_view option) {
  if (option == "--threads") return {1, "--threads needs a number of threads, 1 or more"};
  return {0, "--max-scans needs a number of scans, 0 (no limit) or more"};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  std::vector<ValueOption> value_options;
  // True when a value option already waits for the operand at index before, which is where the
  // option just seen stands.
  const auto value_pending = [&](std::size_t before) {
    return std::any_of(value_options.begin(), value_options.end(),
                       [&](const ValueOption& option) { return option.operand == before; });
  };
  ScannedArguments scanned = ScanArguments(args, [&](std::string_view option, std::size_t before) {
    if (value_pending(before)) {
      return OptionUse::kOperand;  // --threads -1: a wrong count, not an unknown option
    } else if (option == "--verbose") {
      line.verbose = true;
    } else if (option == "--strict") {
      line.strict = true;
    } else if (option == "--without-jfif") {
      line.without_jfif = true;
    } else if (option == "--threads" || option == "--max-scans") {
      // The value stays among the operands for now; only its future index is kept.
      value_options.push_back({option, before});
    } else {
      return OptionUse::kUnknown;
    }
    return OptionUse::kTaken;
  });
  // Help wins over any scan error or bad value that came with it.
  if (scanned.help) {
    CommandLine help;
    help.action = CommandLine::Action::kHelp;
    return help;
  }
  if (!scanned.error.empty()) return UsageError(scanned.error);
  for (const ValueOption& option : value_options) {
    const ValueRule rule = RuleFor(option.name);
    // A value option given last has no operand after it; then the message has no ", not ..." part.
    const bool given = option.operand < scanned.operands.size();
    const std::optional<unsigned> number =
        given ? WholeNumber(scanned.operands[option.operand], rule.minimum) : std::nullopt;
    if (!number) {
      const std::string not_this =
          given ? ", not " + std::string(scanned.operands[option.operand]) : "";
      return UsageError(rule.needs + not_this);
    }
    (option.name == "--threads" ? line.threads : line.max_scans) = *number;
  }
  // The values leave the operands from the last, so that the earlier indices stay right.
  std::sort(value_options.begin(), value_options.end(),
            [](const ValueOption& a, const ValueOption& b) { return a.operand > b.operand; });
  // With "in.jpg --threads 4 out.bmp", the operands are in.jpg, 4 and out.bmp, and erasing index 1
  // leaves in.jpg and out.bmp.
  for (const ValueOption& option : value_options) {
    scanned.operands.erase(scanned.operands.begin() + static_cast<std::ptrdiff_t>(option.operand));
  }
  // A stray extra operand or a missing file name both end here.
  if (scanned.operands.size() != 2) {
    return UsageError("expected an INPUT and an OUTPUT.bmp file name");
  }
  line.action = CommandLine::Action::kConvert;
  line.input = scanned.operands[0];
  line.output = scanned.operands[1];
  return line;
}

// The usage line from kUsage heads the text, and the option list below it should follow what
// ParseCommandLine accepts.
std::string HelpText() {
  return std::string(kUsage) +
         "\n\n"
         "Decodes the JPEG (JFIF) file INPUT and writes the picture to OUTPUT.bmp as an\n"
         "uncompressed Windows bitmap: 24 bits per pixel for colour, 8 bits with a grey\n"
         "palette for greyscale. INPUT - reads standard input; OUTPUT.bmp - writes standard\n"
         "output, once the whole picture has been decoded (the --verbose trace then goes to\n"
         "standard error). Name a file called - as ./-.\n"
         "\n"
         "An OUTPUT.bmp file is replaced whole once the new one is complete, keeping its\n"
         "permissions; through a symbolic link, the file it names is replaced. A character\n"
         "device or a FIFO is written directly; a folder, a block device or a socket is\n"
         "refused. An interruption (Ctrl+C, SIGTERM, SIGHUP) leaves no partial file.\n"
         "\n"
         "  --verbose  trace every marker segment on standard output while decoding\n"
         "  --strict   require JFIF component numbering (1 for grey; 1, 2, 3 for colour)\n"
         "  --without-jfif  also decode streams without the JFIF segment, as cameras and\n"
         "             phones write them (an Exif or Adobe segment, or none): their colour\n"
         "             components are taken for YCbCr or RGB as their segments say\n"
         "  --threads N  with 2 or more, a second thread shares pictures of a megapixel or\n"
         "             more, reconstructing rows and decoding a progressive picture's last\n"
         "             scans while the first decodes the next ones (default 1)\n"
         "  --max-scans N  refuse a picture of more than N scans (\"Too Many Scans\"),\n"
         "             writing nothing; 0, the default, allows any number\n"
         "  --help     show this text\n"
         "\n"
         "Exit status: 0 when OUTPUT.bmp was written; 1 when INPUT could not be decoded or\n"
         "OUTPUT.bmp not written (no new output file is left behind, an existing one is\n"
         "kept as it was, and nothing is written to standard output); 2 for wrong usage.\n";
}

}  // namespace Lumarc::Tools
