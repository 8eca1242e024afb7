#include "data/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Fail(const fs::path& path, const std::string& problem) {
  throw EKelFileError(path.string(), problem);
}

// Closes on every path out, so a throw never leaks the descriptor.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : Fd(fd) {}
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return Fd; }
  // The close's own result: on some file systems a full disk shows only here.
  int Close() {
    const int result = ::close(Fd);
    Fd = -1;
    return result;
  }

 private:
  int Fd;
};

std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

std::string Megabytes(std::size_t bytes) {
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::vector<std::uint8_t> ReadRegularFile(const fs::path& path, std::size_t maxBytes) {
  if (path.empty()) throw EKelFileError("", "no file name given");
  // Non-blocking, so that opening a pipe cannot wait for a writer; it is
  // refused by the check below anyway.
  TDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) Fail(path, "cannot open the file (" + Reason(errno) + ")");
  struct stat status{};
  if (::fstat(file.Get(), &status) != 0) Fail(path, "cannot read the file (" + Reason(errno) + ")");
  if (!S_ISREG(status.st_mode)) Fail(path, NotAFile(status.st_mode));
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
    Fail(path, "the file is larger than " + Megabytes(maxBytes) + " (" + std::to_string(status.st_size) + " bytes)");

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(path, "cannot read the file (" + Reason(errno) + ")");
    if (got == 0) break;  // shrank while being read: keep what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

std::string ReadRegularTextFile(const fs::path& path, std::size_t maxBytes) {
  const std::vector<std::uint8_t> bytes = ReadRegularFile(path, maxBytes);
  return {bytes.begin(), bytes.end()};
}

bool IsRegularFile(const fs::path& path) {
  struct stat status{};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

fs::path TemporaryFileFor(const fs::path& path) {
  fs::path temporary = path;
  temporary += ".tmp";
  return temporary;
}

void WriteFileReplacing(const fs::path& path, std::span<const std::uint8_t> bytes, TFileDurability durability) {
  if (path.empty()) throw EKelFileError("", "no file name given");
  // A fixed name beside the target: a write cut short by a kill leaves one
  // stray file, which the next write of the same file takes over.
  const fs::path temporary = TemporaryFileFor(path);
  TDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (file.Get() < 0) Fail(path, "cannot create the temporary file " + temporary.string() + " (" + Reason(errno) + ")");

  auto discard = [&](const std::string& problem) {
    const int error = errno;
    file.Close();
    ::unlink(temporary.c_str());
    Fail(path, problem + " (" + Reason(error) + ", writing " + temporary.string() + ")");
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;
    if (put <= 0) discard("cannot write the file");
    done += static_cast<std::size_t>(put);
  }
  if (durability == TFileDurability::OnDisk && ::fsync(file.Get()) != 0) discard("cannot flush the file to the disk");
  if (file.Close() != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    Fail(path, "cannot write the file (" + Reason(error) + ", closing " + temporary.string() + ")");
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, "cannot replace the file (" + Reason(error) + ")");
  }
  if (durability == TFileDurability::OnDisk) {
    // The rename lasts only once the folder is on the disk too; a folder that
    // cannot be flushed still holds a complete file.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    TDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) ::fsync(directory.Get());
  }
}

void WriteFileReplacing(const fs::path& path, std::string_view text, TFileDurability durability) {
  WriteFileReplacing(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     durability);
}
