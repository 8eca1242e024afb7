#pragma once
// The game folder, the run-time package folder, and turning an asset's name
// (Shift-JIS bytes, no folder or extension) into the file to open.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <string_view>

// Problems that do not stop the game (a missing picture, a font that cannot
// be used, a save that failed): one line each. Every such line of the
// player's goes through here.
class TKelProblemLog {
public:
  using TSink = std::function<void(const std::string&)>;
  // Without a sink the lines go to stderr after the program's name.
  explicit TKelProblemLog(TSink sink = {});
  // The same line only once: a missing file asked for every frame is one line.
  void ReportOnce(const std::string& text);
  // Every time: each failed save is news.
  void Report(const std::string& text);
  // Test play names the script line that is running: while a place is set,
  // lines end "; asked for by PLACE". Empty: none.
  void SetPlace(std::string place) { Place = std::move(place); }

private:
  std::string WithPlace(const std::string& text) const;

  TSink Sink;
  std::set<std::string> Seen;
  std::string Place;
};

class TVantraSheet;

struct AssetFolders {
  std::filesystem::path game;     // the game folder
  std::filesystem::path package;  // the run-time package folder; empty when none
  std::shared_ptr<TKelProblemLog> problems = {};  // where look-ups report; none: silent
};

inline constexpr std::string_view kImageExtensions[] = {"bmp", "png", "xyz"};
inline constexpr std::string_view kMusicExtensions[] = {"mid", "wav"};
inline constexpr std::string_view kSoundExtensions[] = {"wav"};
inline constexpr std::string_view kMovieExtensions[] = {"avi", "mpg"};

// The path of Name in Folder: the game folder with every extension first, then
// the package. Folder and file names match case-insensitively and after
// conversion from CP932; a backslash in Name separates sub-folders. A name
// that is empty, absolute, has a drive letter or a ".." component is never
// looked up. Not found: an empty string, so nothing is ever opened relative to
// the current folder. A name not found or refused is reported once to the
// folders' problem log, unless the caller reports it itself or the asset is
// optional (reportMissing false).
std::string FindAsset(const AssetFolders& folders, std::string_view name, std::string_view folder,
                      std::span<const std::string_view> extensions, bool reportMissing = true);

// Why Name is not found, for a message: "missing picture CharSet/Hero: no .bmp,
// .png or .xyz in the game folder DIR or the run-time package DIR", or that
// the name was refused.
std::string AssetProblemText(const AssetFolders& folders, std::string_view name, std::string_view folder,
                             std::span<const std::string_view> extensions);

// Loads the picture at Path (found by FindAsset; empty: nothing) into the
// sheet, cut from (OriginX, OriginY). One that cannot be read leaves the sheet
// empty, as a missing one does, and is reported once with its path and what
// is wrong with it, so an author finds the broken file; the game goes on.
// True when the picture was loaded.
bool LoadPictureAsset(TVantraSheet& sheet, const AssetFolders& folders, const std::string& path, int originX = 0,
                      int originY = 0);

// An asset name for a message: UTF-8 from CP932, bytes that do not convert as \xNN.
std::string AssetNameText(std::string_view name);

// "FullPackageFlag" of "ZAR_RT.ini" in the game folder: the game carries all its assets.
bool IsFullPackage(const std::filesystem::path& gameFolder);

// "GameTitle" of "ZAR_RT.ini", "Untitled" when absent.
std::string ReadGameTitle(const std::filesystem::path& gameFolder);

// What keeps a folder from being played, as the end of "no game found in
// DIR: …" (the folder does not exist, is a file, is empty, lacks ZAR_RT.kdb or
// ZAR_RT.kmt); nullopt when the game can start.
std::optional<std::string> GameFolderProblem(const std::filesystem::path& folder);

// The package folder: --package, else $ZARKIT_PACKAGE, else "RuntimePackagePath"
// in section "ZAR_RT" of $XDG_CONFIG_HOME/zarkit/zarkit.ini. Empty when none.
std::filesystem::path ReadPackageFolder(const std::optional<std::filesystem::path>& commandLine);
std::filesystem::path ConfigFilePath();
// An XDG base folder: the variable when it holds an absolute path, else $HOME/fallbackBelowHome.
std::filesystem::path EnvFolder(const char* variable, const char* fallbackBelowHome);

// The package folder with where it was named ("--package", "ZARKIT_PACKAGE",
// the config file's path), for messages that must say which setting to mend.
struct TKelPackageSetting {
  std::filesystem::path Folder;  // empty when none is named
  std::string Source;
};
TKelPackageSetting ReadPackageSetting(const std::optional<std::filesystem::path>& commandLine);
// "the run-time package folder DIR (named by SOURCE) does not exist", or nullopt
// when it is a folder (or none is named).
std::optional<std::string> PackageFolderProblem(const TKelPackageSetting& setting);

// Where saves go: the game folder when writable, else
// $XDG_DATA_HOME/zarkit/<game folder name>/, created on first use.
std::filesystem::path SaveFolder(const std::filesystem::path& gameFolder);
std::filesystem::path SaveFolder(const std::filesystem::path& gameFolder, bool gameFolderWritable);
// $XDG_DATA_HOME/zarkit/<game folder name>/, without creating it.
std::filesystem::path UserSaveFolder(const std::filesystem::path& gameFolder);

// Creates a folder and its missing parents; true when it exists afterwards.
// An empty path is an error.
bool CreateFolderPath(const std::filesystem::path& path);

// The file starts with "RIFF"; never throws.
bool IsRiffFile(const std::filesystem::path& file);

std::filesystem::path TempFolder();

// CP932 (Shift-JIS) bytes as UTF-8; nullopt when they do not convert.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);
