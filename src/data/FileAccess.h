#pragma once
// Every file the programs read or write goes through here. Reading takes only
// regular files (never a device, a pipe or a folder) and refuses one larger
// than the caller's cap before reading a byte, so a game's data can neither
// block the player nor fill its memory. Writing goes to a temporary name
// beside the target, checks every write, the flush and the close, and only
// then renames it over the target: a failed write leaves nothing half-written
// under the final name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file that could not be read or written. The message starts with the path
// and says what went wrong ("PATH: not a regular file").
class EKelFileError : public std::runtime_error {
 public:
  EKelFileError(const std::string& path, const std::string& problem)
      : std::runtime_error(path.empty() ? problem : path + ": " + problem), Problem_(problem) {}
  // What went wrong, without the path, for callers that name the file themselves.
  const std::string& Problem() const { return Problem_; }

 private:
  std::string Problem_;
};

// Caps of the kinds of file the player reads.
inline constexpr std::size_t kMiB = std::size_t(1) << 20;
inline constexpr std::size_t kMaxDataFileBytes = 256 * kMiB;     // database, map tree, maps, saves
inline constexpr std::size_t kMaxPictureFileBytes = 256 * kMiB;  // the largest 8-bit picture the readers take
inline constexpr std::size_t kMaxTextFileBytes = 16 * kMiB;      // ini files, input scripts

// The whole file. Throws EKelFileError when it is missing, is not a regular
// file, holds more than maxBytes or cannot be read.
std::vector<std::uint8_t> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);
std::string ReadRegularTextFile(const std::filesystem::path& path, std::size_t maxBytes);

// True when path names a regular file (after symbolic links); never throws.
bool IsRegularFile(const std::filesystem::path& path);

// Closed: the bytes are in the file once the call returns; OnDisk: also
// flushed to the disk with the folder's entry, so a power cut keeps them
// (saves; the cost is a wait for the disk).
enum class TFileDurability { Closed, OnDisk };

// Replaces path with bytes through TemporaryFileFor(path), or throws
// EKelFileError (its message starts with path) and leaves path as it was
// and no temporary file behind. Every output of the programs is written so.
void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        TFileDurability durability = TFileDurability::Closed);
void WriteFileReplacing(const std::filesystem::path& path, std::string_view text,
                        TFileDurability durability = TFileDurability::Closed);
// The name WriteFileReplacing writes to before the rename: path plus ".tmp".
std::filesystem::path TemporaryFileFor(const std::filesystem::path& path);
