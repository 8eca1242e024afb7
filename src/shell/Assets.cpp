/*
 * Resolves asset names from scripts and data to real files, and reads the settings and folders the
 * player runs with. FindAsset splits a name with SplitAssetName, refuses unsafe ones with
 * IsSafeName, then tries the game folder and then the package folder through FindIn. FindIn walks
 * each folder level with FindEntry, which matches case-insensitively either the raw bytes or their
 * CP932-to-UTF-8 conversion. Names not found or refused are described by AssetProblemText and sent
 * to the folders' TKelProblemLog, whose ReportOnce drops repeats. The rest reads ZAR_RT.ini and
 * the package setting, checks the game and package folders for messages, and picks where saves go.
 */
#include "shell/Assets.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "data/FileAccess.h"
#include "graphics/VantraSheet.h"
#include "platform/ProgramMessage.h"
#include "shell/IniFile.h"

namespace fs = std::filesystem;

namespace {

// Shift-JIS lead-byte ranges: a byte in them starts a two-byte character whose second byte must
// not be read as a separator.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Splits at '\' and '/', skipping trail bytes of double-byte characters
// (a trail byte may be 0x5C).
std::vector<std::string> SplitAssetName(std::string_view name) {
  // Starts with one empty part so a name without separators gives one part; "Sub\Hero" gives
  // {"Sub","Hero"}, and a trailing separator leaves an empty last part that IsSafeName refuses.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A lead byte in the last position has no trail byte and is kept as a plain byte.
    if (IsLeadByte(c) && i + 1 < name.size()) {
      parts.back() += name.substr(i, 2);
      ++i;
    } else if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(c);
    }
  }
  return parts;
}

bool IsSafeName(std::string_view name, const std::vector<std::string>& parts) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  // Refuses a drive prefix such as "C:".
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  // Empty components from doubled or trailing separators, and "..", are refused; "Sub\..\x" gives
  // {"Sub","..","x"} and is refused.
  return std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty() || p == ".."; });
}

std::string FoldAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The entry of dir whose name equals wanted (Shift-JIS bytes): case-insensitive,
// as UTF-8 after conversion or as the raw bytes.
std::optional<fs::path> FindEntry(const fs::path& dir, const std::string& wanted) {
  std::error_code error;
  // A missing folder or one that is not a directory gives nullopt; the error_code overloads keep
  // the filesystem calls from throwing.
  if (dir.empty() || !fs::is_directory(dir, error)) return std::nullopt;
  const std::string raw = FoldAscii(wanted);
  const std::optional<std::string> converted = Cp932ToUtf8(wanted);
  // When the name does not convert, both comparisons use the raw folded bytes.
  const std::string utf8 = converted ? FoldAscii(*converted) : raw;
  // An exact hit needs no scan.
  const fs::path direct = dir / (converted ? *converted : wanted);
  if (fs::exists(direct, error)) return direct;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = FoldAscii(it->path().filename().string());
    // Each entry is compared folded against both forms, so "Hero.PNG" on disk matches a wanted
    // "hero.png".
    if (entry == utf8 || entry == raw) return it->path();
  }
  return std::nullopt;
}

std::string FindIn(const fs::path& root, const std::vector<std::string>& parts, std::string_view folder,
                   std::string_view extension) {
  // The top folder is matched the same way, so "charset" finds "CharSet".
  std::optional<fs::path> dir = FindEntry(root, std::string(folder));
  // Every part but the last is a sub-folder; a level that is not found ends the walk with an empty
  // dir.
  for (std::size_t i = 0; dir && i + 1 < parts.size(); ++i) dir = FindEntry(*dir, parts[i]);
  if (!dir) return {};
  // The last part gets the extension: parts {"Sub","Hero"} with "png" looks for "Hero.png" inside
  // Sub.
  const std::optional<fs::path> file = FindEntry(*dir, parts.back() + "." + std::string(extension));
  std::error_code error;
  // A match that is not a regular file, such as a folder, counts as not found.
  return file && fs::is_regular_file(*file, error) ? file->string() : std::string();
}

// Folders not listed here are described as pictures.
std::string AssetKind(std::string_view folder) {
  if (folder == "Music") return "music";
  if (folder == "Sound") return "sound effect";
  if (folder == "Movie") return "movie";
  return "picture";
}

}  // namespace

fs::path EnvFolder(const char* variable, const char* fallbackBelowHome) {
  // Only an absolute value is used, so an empty or relative setting falls back to the home folder;
  // without HOME, /tmp is used.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/tmp") / fallbackBelowHome;
}

std::optional<std::string> Cp932ToUtf8(std::string_view bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  // iconv_open signals failure with the value -1 cast to iconv_t.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A CP932 character of one or two bytes becomes at most three UTF-8 bytes, so three times the
  // input plus slack always fits.
  std::string out(bytes.size() * 3 + 4, '\0');
  // iconv takes a non-const input pointer but only reads through it.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  // An invalid or incomplete sequence anywhere makes the whole conversion fail.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // Drops the unused tail of the buffer.
  out.resize(out.size() - outLeft);
  return out;
}

std::string AssetNameText(std::string_view name) {
  // When the whole name does not convert, printable ASCII is kept and every other byte is written
  // as \xNN, so byte 0x9F shows as "\x9F".
  if (auto converted = Cp932ToUtf8(name)) return *converted;
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return shown;
}

TKelProblemLog::TKelProblemLog(TSink sink) : Sink(std::move(sink)) {
  if (!Sink) Sink = [](const std::string& text) { PrintProgramMessage(text); };
}

std::string TKelProblemLog::WithPlace(const std::string& text) const {
  return Place.empty() ? text : text + "; asked for by " + Place;
}

void TKelProblemLog::ReportOnce(const std::string& text) {
  std::string line = WithPlace(text);
  // Seen keys on the full line including the place, so one problem met at two script places is
  // reported twice.
  if (Seen.insert(line).second) Sink(line);
}

void TKelProblemLog::Report(const std::string& text) { Sink(WithPlace(text)); }

std::string FindAsset(const AssetFolders& folders, std::string_view name, std::string_view folder,
                      std::span<const std::string_view> extensions, bool reportMissing) {
  // An empty name returns at once and is never reported from here.
  if (name.empty()) return {};
  const std::vector<std::string> parts = SplitAssetName(name);
  // A refused name skips the search but still reaches the report below.
  if (IsSafeName(name, parts)) {
    // The game folder is tried with every extension before the package; an unset root is skipped.
    for (const fs::path* root : {&folders.game, &folders.package}) {
      if (root->empty()) continue;
      for (std::string_view extension : extensions)
        if (std::string path = FindIn(*root, parts, folder, extension); !path.empty()) return path;
    }
  }
  if (reportMissing && folders.problems)
    folders.problems->ReportOnce(AssetProblemText(folders, name, folder, extensions));
  return {};
}

bool LoadPictureAsset(TVantraSheet& sheet, const AssetFolders& folders, const std::string& path, int originX,
                      int originY) {
  try {
    sheet.LoadFromFile(path, originX, originY, true);
    // An empty path returns false even when loading raised nothing.
    return !path.empty();
  } catch (const std::exception& e) {
    // The sheet is cleared so nothing of a failed read is drawn.
    sheet.Clear();
    // The readers' messages mostly start with the path already.
    std::string_view problem = e.what();
    // Strips a leading "PATH: " from the reader's message; "x.png: bad header" becomes "bad
    // header".
    if (problem.starts_with(path + ": ")) problem.remove_prefix(path.size() + 2);
    if (folders.problems)
      folders.problems->ReportOnce("cannot read the picture " + path + ": " + std::string(problem));
    return false;
  }
}

std::string AssetProblemText(const AssetFolders& folders, std::string_view name, std::string_view folder,
                             std::span<const std::string_view> extensions) {
  if (name.empty()) return "no " + AssetKind(folder) + " named for " + std::string(folder);
  if (!IsSafeName(name, SplitAssetName(name)))
    return "refused the " + AssetKind(folder) + " name \"" + AssetNameText(name) + "\" in " + std::string(folder) +
           ": names may not leave the game folder";
  std::string tried;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    // Three extensions read ".bmp, .png or .xyz", two ".mid or .wav", one just ".wav".
    if (i > 0) tried += i + 1 == extensions.size() ? " or " : ", ";
    tried += "." + std::string(extensions[i]);
  }
  std::string text = "missing " + AssetKind(folder) + " " + std::string(folder) + "/" + AssetNameText(name) + ": no " +
                     tried + " in the game folder " + folders.game.string();
  text += folders.package.empty() ? " (no run-time package)" : " or the run-time package " + folders.package.string();
  return text;
}

bool IsFullPackage(const fs::path& gameFolder) {
  // A missing file or key reads as 0, meaning not a full package.
  return ReadIniInteger(gameFolder / "ZAR_RT.ini", "ZAR_RT", "FullPackageFlag", 0) != 0;
}

std::string ReadGameTitle(const fs::path& gameFolder) {
  return ReadIniString(gameFolder / "ZAR_RT.ini", "ZAR_RT", "GameTitle").value_or("Untitled");
}

fs::path ConfigFilePath() { return EnvFolder("XDG_CONFIG_HOME", ".config") / "zarkit" / "zarkit.ini"; }

fs::path ReadPackageFolder(const std::optional<fs::path>& commandLine) { return ReadPackageSetting(commandLine).Folder; }

TKelPackageSetting ReadPackageSetting(const std::optional<fs::path>& commandLine) {
  // Precedence is the command line, then the environment, then the config file; an empty
  // command-line path falls through. A missing config key yields an empty Folder whose Source
  // still names the config file.
  if (commandLine && !commandLine->empty()) return {*commandLine, "--package"};
  if (const char* value = std::getenv("ZARKIT_PACKAGE"); value != nullptr && value[0] != '\0')
    return {value, "ZARKIT_PACKAGE"};
  const fs::path config = ConfigFilePath();
  return {ReadIniString(config, "ZAR_RT", "RuntimePackagePath").value_or(""), "RuntimePackagePath in " + config.string()};
}

std::optional<std::string> PackageFolderProblem(const TKelPackageSetting& setting) {
  std::error_code error;
  // An empty Folder means none was named, which is not a problem.
  if (setting.Folder.empty() || fs::is_directory(setting.Folder, error)) return std::nullopt;
  const std::string what = fs::exists(setting.Folder, error) ? "is not a folder" : "does not exist";
  return "the run-time package folder " + setting.Folder.string() + " (named by " + setting.Source + ") " + what;
}

std::optional<std::string> GameFolderProblem(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  // When status cannot be read, the folder is reported as not existing.
  if (!fs::exists(status)) return "the folder does not exist";
  if (!fs::is_directory(status)) return "it is a file, not a folder";
  // The iterator equals the end both for an empty folder and when opening failed; the error code
  // tells the two apart.
  if (fs::directory_iterator(folder, error) == fs::directory_iterator()) {
    if (error) return "the folder cannot be read (" + error.message() + ")";
    return "the folder is empty";
  }
  // Both data files must be present as regular files.
  for (const char* file : {"ZAR_RT.kdb", "ZAR_RT.kmt"})
    if (!IsRegularFile(folder / file)) return std::string(file) + " is missing";
  return std::nullopt;
}

bool CreateFolderPath(const fs::path& path) {
  // An empty path throws instead of returning false.
  if (path.empty()) throw std::runtime_error("ディレクトリを作成することができません (cannot create a folder without a name)");
  std::error_code error;
  fs::create_directories(path, error);
  // Success is judged by the folder existing afterwards, so one that already existed counts too.
  return fs::is_directory(path, error);
}

fs::path SaveFolder(const fs::path& gameFolder) {
  // Writability is tested with access(W_OK) for the current user.
  return SaveFolder(gameFolder, access(gameFolder.c_str(), W_OK) == 0);
}

fs::path SaveFolder(const fs::path& gameFolder, bool gameFolderWritable) {
  if (gameFolderWritable) return gameFolder;
  const fs::path folder = UserSaveFolder(gameFolder);
  CreateFolderPath(folder);
  return folder;
}

fs::path UserSaveFolder(const fs::path& gameFolder) {
  fs::path normal = fs::absolute(gameFolder).lexically_normal();
  // "/games/Quest/" normalises with an empty filename, so the parent is taken and the save folder
  // ends in "Quest".
  if (normal.filename().empty()) normal = normal.parent_path();  // a trailing separator
  return EnvFolder("XDG_DATA_HOME", ".local/share") / "zarkit" / normal.filename();
}

bool IsRiffFile(const fs::path& file) {
  // Folders and missing files give false before any read.
  if (!IsRegularFile(file)) return false;
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  // A file shorter than four bytes fails the read and gives false.
  return in.read(magic, 4) && std::equal(magic, magic + 4, "RIFF");
}

fs::path TempFolder() {
  std::error_code error;
  fs::path folder = fs::temp_directory_path(error);
  // Falls back to /tmp when the system gives no temporary folder.
  return error ? fs::path("/tmp") : folder;
}
