#pragma once
// A copy of the demo game in a folder of its own, removed afterwards: for
// tests that write saves or change game files, so that no other test sees them.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "common/Replay.h"

class ScratchGame {
public:
  explicit ScratchGame(const std::filesystem::path& root = std::filesystem::temp_directory_path()) {
    static std::atomic<int> made{0};
    Folder = root / ("zar-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(made++)) / "demo";
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    std::filesystem::copy(DemoGame(), Folder, std::filesystem::copy_options::recursive);
  }
  ~ScratchGame() {
    std::error_code error;
    std::filesystem::remove_all(Folder.parent_path(), error);
  }
  ScratchGame(const ScratchGame&) = delete;
  ScratchGame& operator=(const ScratchGame&) = delete;

  std::filesystem::path Slot(int slot) const {
    char name[16];
    std::snprintf(name, sizeof name, "Save%.2d.ksd", slot);
    return Folder / name;
  }

  std::filesystem::path Folder;
};
