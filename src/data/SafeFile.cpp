/*
 * Replaces a file by writing the new bytes to a sibling path with ".tmp" appended, flushing and
 * closing it, then renaming it over the target. TTemporaryFile holds that path and descriptor for
 * the whole sequence, so an exception from any step closes the descriptor and unlinks the partial
 * file. Its Renamed flag is set just after the rename succeeds and stops that unlink once the name
 * belongs to the target. Every failure is an EKelDataError carrying the path and the strerror
 * text.
 */
#include "data/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "data/StreamUtils.h"

namespace {

// Builds "<path>: cannot <what> (<strerror text>)"; being noreturn, the call sites need no code
// after a failure.
[[noreturn]] void Fail(const std::filesystem::path& path, const char* what, int error) {
  throw EKelDataError(path.string() + ": cannot " + what + " (" + std::strerror(error) + ")");
}

// Closes the descriptor and removes the temporary file unless the write got
// as far as the rename.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(std::filesystem::path path) : Path(std::move(path)) {}
  ~TTemporaryFile() {
    if (Descriptor >= 0) ::close(Descriptor);
    if (!Renamed) ::unlink(Path.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  std::filesystem::path Path;
  int Descriptor = -1;
  bool Renamed = false;
};

// write may take fewer bytes than asked, so the loop advances by what each call took until all are
// out. EINTR retries the same call, and a zero-byte write is reported as ENOSPC, because the loop
// would otherwise spin without progress.
void WriteAll(int descriptor, std::span<const std::uint8_t> bytes, const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(path, "write the file", errno);
    }
    if (written == 0) Fail(path, "write the file", ENOSPC);
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

std::filesystem::path TemporaryFileFor(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  // Appends to the whole name rather than swapping the extension: "save.dat" becomes
  // "save.dat.tmp", in the same folder as the target, so rename can replace it in one step.
  temporary += ".tmp";
  return temporary;
}

void ReplaceFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  TTemporaryFile temporary(TemporaryFileFor(path));
  // O_TRUNC discards leftovers from an earlier run that died before cleanup; the 0644 mode is
  // further narrowed by the process umask.
  temporary.Descriptor = ::open(temporary.Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (temporary.Descriptor < 0) Fail(temporary.Path, "create the file", errno);
  WriteAll(temporary.Descriptor, bytes, temporary.Path);
  // Flushed before the rename, so the target name never points at data that is only in memory.
  if (::fsync(temporary.Descriptor) != 0) Fail(temporary.Path, "flush the file to the disk", errno);
  // The field is cleared before close, so the destructor never closes the same descriptor a second
  // time, whether close succeeds or fails.
  const int descriptor = temporary.Descriptor;
  temporary.Descriptor = -1;
  if (::close(descriptor) != 0) Fail(temporary.Path, "close the file", errno);
  if (::rename(temporary.Path.c_str(), path.c_str()) != 0) Fail(path, "replace the file", errno);
  // The temporary name no longer exists from here, so the destructor must not unlink it.
  temporary.Renamed = true;
  // The rename itself lasts only once the folder is on the disk too; a folder
  // that cannot be opened or flushed still holds a complete file.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
}
