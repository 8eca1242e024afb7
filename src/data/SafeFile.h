#pragma once
// Replacing a file so that a crash, a full disk or a kill at any moment
// leaves either the old file or the new one, never a part of either.

#include <cstdint>
#include <filesystem>
#include <span>

// Writes the bytes to a temporary file in the same folder, flushes it to the
// disk and renames it over `path`. Any failure removes the temporary file,
// leaves `path` as it was and raises an EKelDataError naming the file and
// the reason.
void ReplaceFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The temporary file ReplaceFileSafely writes beside `path`.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& path);
