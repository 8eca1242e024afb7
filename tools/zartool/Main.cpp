// zartool: the data tool for authors and tests. Dumps database, map-tree and
// map files as JSON, packs JSON back into them, checks a game folder for
// broken references, and converts pictures.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Check.h"
#include "JsonCodec.h"
#include "TextCodec.h"
#include "data/FileAccess.h"
#include "data/StreamUtils.h"

#if __has_include("Convert.h")
#include "Convert.h"
// Defined only when Convert.h is present, so main can either build in the convert command or say
// that it is missing.
#define ZARTOOL_HAS_CONVERT 1
#endif

namespace {

// A packed file's JSON is a few times its size; the largest data file is capped too.
constexpr std::size_t kMaxJsonFileBytes = 4 * kMaxDataFileBytes;

const char kUsage[] =
    "usage: zartool COMMAND ...\n"
    "\n"
    "  dump FILE [--encoding CP] [--defaults]\n"
    "                              a database, map-tree or map file as JSON on stdout;\n"
    "                              --defaults writes every field, defaults included\n"
    "  pack FILE.json -o OUT [--encoding CP]\n"
    "                              the reverse: JSON back into the file it describes\n"
    "  unpack GAMEDIR OUTDIR       the database, map tree and every map of a game as JSON\n"
    "                              files in OUTDIR, each named like its file plus .json\n"
    "  pack-game SRCDIR GAMEDIR    every such JSON file of SRCDIR packed into GAMEDIR\n"
    "  check GAMEDIR [--package DIR] [--no-assets] [--json]\n"
    "                              a lint: broken references, missing assets and script\n"
    "                              faults with file, record, page and line; exit 1 on errors\n"
    "  convert IN OUT              pictures between XYZ, PNG and bitmap by OUT's extension\n"
    "\n"
    "Text is converted between the game's code page (default CP932) and UTF-8; bytes\n"
    "that do not convert appear as {\"bytes\": \"<hex>\"}.\n";

// Prints the problem and then the usage text to stderr. Exit code 2 marks a command-line mistake;
// main and Check use 1 for failed work or lint errors.
int UsageError(const std::string& problem) {
  std::cerr << "zartool: " << problem << "\n\n" << kUsage;
  return 2;
}

// The command line after the command word. An empty Output or Package means the option was not
// given, and Encoding falls back to CP932.
struct TArguments {
  std::vector<std::string> Positional;
  std::string Encoding = "CP932";
  std::string Output;
  std::string Package;
  bool NoAssets = false;
  bool Json = false;
  bool Defaults = false;
};

// Options take their value from the next argument; nullopt-like false on error.
bool ParseArguments(int argc, char** argv, TArguments& arguments, std::string& problem) {
  // Starts at 2 because argv[1] is the command. Options may appear anywhere among the positionals,
  // and a repeated value option keeps its last value.
  for (int i = 2; i < argc; ++i) {
    std::string argument = argv[i];
    // Takes the next argument as the option's value by advancing i, so the loop skips that
    // argument. For example, "pack a.json -o" fails with "-o needs a value".
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        problem = argument + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (argument == "--encoding") {
      if (!value(arguments.Encoding)) return false;
    } else if (argument == "-o" || argument == "--output") {
      if (!value(arguments.Output)) return false;
    } else if (argument == "--package") {
      if (!value(arguments.Package)) return false;
    } else if (argument == "--defaults") {
      arguments.Defaults = true;
    } else if (argument == "--json") {
      arguments.Json = true;
    } else if (argument == "--no-assets") {
      arguments.NoAssets = true;
    } else if (argument.starts_with("-") && argument != "-") {
      problem = "unknown option " + argument;
      return false;
    } else {
      arguments.Positional.push_back(argument);
    }
  }
  return true;
}

// The codec gets both the bytes and the path. Any exception it throws reaches main, which reports
// it and exits with 1.
int Dump(const TArguments& arguments) {
  if (arguments.Positional.size() != 1) return UsageError("dump takes one FILE");
  TTextCodec text(arguments.Encoding);
  TJsonCodec codec(text);
  codec.SetWriteDefaults(arguments.Defaults);
  const std::string& file = arguments.Positional[0];
  TJson json = codec.FileToJson(ReadWholeFile(file), file);
  std::cout << FormatJson(json);
  return 0;
}

namespace fs = std::filesystem;

// The JSON file `input` packed into `output`, never writing a file that the
// player could not read back.
void PackFile(const fs::path& input, const fs::path& output, const std::string& encoding) {
  const std::string document = ReadRegularTextFile(input, kMaxJsonFileBytes);  // its errors name the file
  TJson json;
  try {
    // A JSON syntax error gets the input path prefixed, so during pack-game the message names
    // which of many files failed.
    json = ParseJsonDocument(document);
  } catch (const EJsonError& e) {
    throw std::runtime_error(input.string() + ": " + e.what());
  }
  TTextCodec text(encoding);
  TJsonCodec codec(text);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = codec.FileFromJson(json);
  } catch (const EJsonError& e) {
    throw std::runtime_error(input.string() + ": " + e.what());
  } catch (const EKelDataError& e) {
    throw std::runtime_error(input.string() + ": " + e.what());
  }
  // The packed bytes are decoded again and the result is thrown away. Only whether decoding throws
  // matters, and the output file is not touched before this passes.
  try {
    codec.FileToJson(bytes, output.string());
  } catch (const std::exception& e) {
    throw std::runtime_error(input.string() + ": the packed file would not load: " + e.what());
  }
  WriteWholeFile(output, bytes);
}

// Exactly one positional and -o are required. --defaults is accepted but plays no part in packing.
int Pack(const TArguments& arguments) {
  if (arguments.Positional.size() != 1) return UsageError("pack takes one FILE.json");
  if (arguments.Output.empty()) return UsageError("pack needs -o OUT");
  PackFile(arguments.Positional[0], arguments.Output, arguments.Encoding);
  return 0;
}

// The extension is compared without regard to case, so "MAP0001.KMU" counts. "a.kdb.json" does not
// count, since only its last extension is read.
bool IsDataFileName(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".kdb" || extension == ".kmt" || extension == ".kmu";
}

// The regular files of a folder in name order, so that runs are repeatable.
std::vector<fs::path> FilesOf(const fs::path& folder) {
  // Subfolders and other non-regular entries are skipped. Every path shares the same folder, so
  // sorting whole paths orders them by file name.
  if (!fs::is_directory(folder)) throw std::runtime_error(folder.string() + ": not a folder");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// For each data file X.kmu directly in GAMEDIR, writes OUTDIR/X.kmu.json and replaces any file
// already there. A failure in any file stops the run, and outputs written before it stay.
int Unpack(const TArguments& arguments) {
  if (arguments.Positional.size() != 2) return UsageError("unpack takes GAMEDIR OUTDIR");
  const fs::path out = arguments.Positional[1];
  TTextCodec text(arguments.Encoding);
  TJsonCodec codec(text);
  codec.SetWriteDefaults(arguments.Defaults);
  int count = 0;
  fs::create_directories(out);
  for (const auto& file : FilesOf(arguments.Positional[0])) {
    if (!IsDataFileName(file)) continue;
    std::string json = FormatJson(codec.FileToJson(ReadWholeFile(file), file.string()));
    WriteFileReplacing(out / (file.filename().string() + ".json"), json);
    ++count;
  }
  // Finding nothing throws instead of reporting zero, so a wrong folder ends with exit 1.
  if (count == 0) throw std::runtime_error(arguments.Positional[0] + ": no database, map-tree or map files");
  std::cout << count << " files unpacked\n";
  return 0;
}

int PackGame(const TArguments& arguments) {
  if (arguments.Positional.size() != 2) return UsageError("pack-game takes SRCDIR GAMEDIR");
  const fs::path game = arguments.Positional[1];
  fs::create_directories(game);
  int count = 0;
  for (const auto& file : FilesOf(arguments.Positional[0])) {
    // Both extensions are needed: "Map0001.kmu.json" has stem "Map0001.kmu" and packs to
    // GAMEDIR/Map0001.kmu, while "notes.json" is skipped. The ".json" test is case-sensitive,
    // unlike the inner one.
    if (file.extension() != ".json" || !IsDataFileName(file.stem())) continue;
    PackFile(file, game / file.stem(), arguments.Encoding);
    ++count;
  }
  if (count == 0) throw std::runtime_error(arguments.Positional[0] + ": no *.kdb.json, *.kmt.json or *.kmu.json files");
  return 0;
}

// Each finding whose Error flag is unset counts as a warning. For example, 5 findings with 2
// errors print "2 error(s), 3 warning(s)" and exit 1. With --json the summary is left out, so
// stdout holds just the array.
int Check(const TArguments& arguments) {
  if (arguments.Positional.size() != 1) return UsageError("check takes one GAMEDIR");
  TCheckOptions options;
  options.GameFolder = arguments.Positional[0];
  options.PackageFolder = arguments.Package;
  options.CheckAssets = !arguments.NoAssets;
  auto findings = CheckGame(options);
  int errors = 0;
  for (const auto& finding : findings) errors += finding.Error ? 1 : 0;
  if (arguments.Json) {
    TJson list = TJson::array();
    for (const auto& finding : findings) list.push_back(finding.Json());
    std::cout << list.dump(2) << "\n";
  } else {
    for (const auto& finding : findings) std::cout << finding.Text() << "\n";
    std::cout << errors << " error(s), " << findings.size() - errors << " warning(s)\n";
  }
  return errors == 0 ? 0 : 1;
}

}  // namespace

// Help and convert are handled before ParseArguments. Convert receives argv shifted by one, so the
// command word becomes its argument zero and its own options are not rejected here.
int main(int argc, char** argv) {
  if (argc < 2) return UsageError("no command");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "convert") {
#ifdef ZARTOOL_HAS_CONVERT
    return RunConvert(argc - 1, argv + 1);
#else
    std::cerr << "zartool: convert is not built into this zartool\n";
    return 2;
#endif
  }
  // A --help anywhere after the command prints usage and exits 0 before parsing, so "dump --help"
  // does not fail for the missing FILE.
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kUsage;
      return 0;
    }
  TArguments arguments;
  std::string problem;
  if (!ParseArguments(argc, argv, arguments, problem)) return UsageError(problem);
  // File, codec and packing failures arrive as exceptions and are reported as one line with exit
  // 1. Usage mistakes returned by the commands keep exit 2.
  try {
    if (command == "dump") return Dump(arguments);
    if (command == "pack") return Pack(arguments);
    if (command == "check") return Check(arguments);
    if (command == "unpack") return Unpack(arguments);
    if (command == "pack-game") return PackGame(arguments);
  } catch (const std::exception& e) {
    std::cerr << "zartool: " << e.what() << "\n";
    return 1;
  }
  // Reached only when no command matched. The arguments are parsed first, so a bad option is
  // reported before an unknown command.
  return UsageError("unknown command " + command);
}
