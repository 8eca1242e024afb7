// zarplayer: plays a game folder.

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "data/FileAccess.h"
#include "graphics/VantraDraw.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ProgramMessage.h"
#include "platform/SdlPlatform.h"
#include "shell/Assets.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"
#include "shell/PlayerSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kErrorStatus = 1;
constexpr int kUsageStatus = 2;
// A run ended by signal 15 exits with 143.
constexpr int kSignalStatusBase = 128;  // as shells report a run ended by a signal

// The system's own text for a missing package, then what to mend.
constexpr const char* kPackageSetupText = "Zarkit Runtime Package Setup";

fs::path ProgramFolder() {
  std::error_code error;
  // This link exists only on Linux; where it cannot be read, the current folder stands in.
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : exe.parent_path();
}

fs::path ResolveGameFolder(const TKelLaunchOptions& options) {
  if (options.gameFolder) return fs::absolute(*options.gameFolder);
  // A ZAR_RT.kdb in the current folder makes that folder the game; otherwise the program's own
  // folder is used.
  if (IsRegularFile(fs::current_path() / "ZAR_RT.kdb")) return fs::current_path();
  return ProgramFolder();
}

// Sets headless only when the headless backend is chosen, so the caller's null stays null for a
// window run. A script file that cannot be read or parsed throws, and Play reports it.
std::unique_ptr<Platform> CreatePlatform(const TKelLaunchOptions& options, HeadlessPlatform*& headless) {
  if (options.headless) {
    std::vector<ScriptedInput> script;
    if (options.inputScript) {
      std::string text;
      try {
        text = ReadRegularTextFile(*options.inputScript, kMaxTextFileBytes);
      } catch (const EKelFileError& e) {
        // The file error gets the option's name in front, so the message says which argument
        // failed.
        throw std::runtime_error(std::string("--input ") + e.what());
      }
      script = ParseInputScript(text, options.inputScript->string());
    }
    auto machine = std::make_unique<HeadlessPlatform>(std::move(script),
                                                      options.audioOut ? options.audioOut->string() : std::string());
    // Signals now end the run as a quit rather than killing it, so the outputs are still written.
    HeadlessPlatform::QuitOnSignals();
    headless = machine.get();
    return machine;
  }
  // These options are ignored for a window run, with a warning rather than an error.
  if (options.inputScript || options.audioOut) PrintProgramMessage("--input and --audio-out apply only with --headless");
  const TKelPlayerSettings& settings = options.settings;
  SdlOptions sdl;
  // Setting the variable to any value turns message boxes off.
  sdl.allowMessageBox = std::getenv("ZARKIT_NO_MESSAGEBOX") == nullptr;
  sdl.scale = settings.Scale;
  sdl.fillScreen = settings.Scaling == TKelScaling::Fill;
  sdl.smoothPixels = settings.SmoothPixels;
  sdl.controllers = settings.ControllerEnabled;
  sdl.controllerMappings = settings.ControllerMappings;
  if (settings.RememberWindow) {
    // Only the remembered size is applied here. The full-screen flag is passed as false because
    // ReadSettings has already turned the remembered screen mode into options.window.
    if (const auto remembered = LoadWindowState()) sdl.startWindow = {remembered->Width, remembered->Height, false};
    sdl.onClose = [](const SdlWindowSize& size) {
      try {
        // Runs as the window closes; a failure only prints a message, so closing never throws.
        SaveWindowState({size.width, size.height, size.fullScreen});
      } catch (const std::exception& e) {
        PrintProgramMessage(std::string("the window's size is not remembered: ") + e.what());
      }
    };
  }
  return CreateSdlPlatform(sdl);
}

// The folders to play from, or the message that says why there are none.
std::optional<std::string> ChooseFolders(const TKelLaunchOptions& options, AssetFolders& folders,
                                         TKelProblemLog& problems) {
  // Checks in this order: a game must exist; a full package needs no run-time package; otherwise
  // the package setting must name a usable folder.
  folders.game = ResolveGameFolder(options);
  if (auto problem = GameFolderProblem(folders.game)) {
    std::string text = "no game found in " + folders.game.string() + ": " + *problem;
    if (!options.gameFolder) text += " (name the game folder with --game DIR)";
    return text;
  }
  if (IsFullPackage(folders.game)) {
    // The game needs no package: only one named on the command line is used,
    // and one that is missing is only noted.
    if (!options.packageFolder) return std::nullopt;
    const TKelPackageSetting named{*options.packageFolder, "--package"};
    if (auto problem = PackageFolderProblem(named))
      problems.ReportOnce(*problem + "; the game carries all its assets and runs without it");
    else
      folders.package = named.Folder;
    return std::nullopt;
  }
  const TKelPackageSetting package = ReadPackageSetting(options.packageFolder);
  const std::optional<std::string> packageProblem = PackageFolderProblem(package);
  // A setting that names a bad folder is reported before the case of no folder being set.
  if (packageProblem) return std::string(kPackageSetupText) + ": " + *packageProblem;
  if (package.Folder.empty())
    return std::string(kPackageSetupText) +
           ": no run-time package folder is set (give --package DIR, the environment variable ZARKIT_PACKAGE or "
           "RuntimePackagePath in " +
           ConfigFilePath().string() + "), and the game's ZAR_RT.ini does not set FullPackageFlag=1";
  folders.package = package.Folder;
  return std::nullopt;
}

// Every output the run was asked for, written whole or reported; false when one failed.
bool WriteOutputs(const TKelLaunchOptions& options, const nlohmann::json& state, HeadlessPlatform* headless,
                  const TVantraDraw* draw) {
  // Every output is attempted even after one fails, so a single failure does not lose the rest.
  bool written = true;
  if (headless != nullptr) {
    try {
      // Finishing the audio comes first, so the audio file is complete before the other outputs.
      headless->FinishAudio();
    } catch (const std::exception& e) {
      PrintProgramMessage(std::string("--audio-out: ") + e.what());
      written = false;
    }
  }
  if (options.dumpState) {
    try {
      WriteFileReplacing(*options.dumpState, state.dump(2) + "\n");
    } catch (const std::exception& e) {
      PrintProgramMessage(std::string("--dump-state: ") + e.what());
      written = false;
    }
  }
  if (draw != nullptr) {
    // Screenshots still pending were asked for at frames the run never reached; each is reported
    // and counts as a failure.
    for (const TVantraScreenshot& shot : draw->PendingScreenshots()) {
      PrintProgramMessage("--screenshot " + std::to_string(shot.frame) + ":" + shot.path + " not written: the run ended after " +
                          std::to_string(draw->FramesDone()) + " frames");
      written = false;
    }
  }
  return written;
}

int Play(const TKelLaunchOptions& options) {
  std::unique_ptr<Platform> machine;
  HeadlessPlatform* headless = nullptr;
  // Platform creation comes first, so that a folder problem can be shown through its ShowError.
  try {
    machine = CreatePlatform(options, headless);
  } catch (const std::exception& e) {
    PrintProgramMessage(e.what());
    return kErrorStatus;
  }

  AssetFolders folders;
  folders.problems = std::make_shared<TKelProblemLog>();
  if (const auto problem = ChooseFolders(options, folders, *folders.problems)) {
    machine->ShowError("Zarkit", *problem);
    return kErrorStatus;
  }

  int status = 0;
  nlohmann::json state;
  bool written = true;
  {
    TFormKelGameMain form(*machine, options);
    try {
      form.SetFolders(folders);
      form.FormCreate();
      form.FormShow();
      form.Run();
    } catch (const EVantraDrawAbort&) {
      // The window closed, the frame limit was reached or a signal asked to quit: a normal end.
    } catch (const std::exception& e) {
      machine->ShowError(form.GetProgram().Flags.GameTitle, e.what());
      status = kErrorStatus;
    }
    state = form.DumpState();
    // Called after the dump, so the state taken is the state at the end of play.
    form.FormCloseQuery();
    written = WriteOutputs(options, state, headless, form.GetProgram().Draw);
  }
  // An error in play keeps its status; a failed output only turns a clean run into an error.
  if (!written && status == 0) status = kErrorStatus;
  // A signal changes the status only when nothing else failed: signal 2 gives 130.
  if (const int signal = HeadlessPlatform::QuitSignal(); signal != 0 && status == 0) status = kSignalStatusBase + signal;
  return status;
}

// The config file's settings under the command line's; a bad one on the
// command line throws std::invalid_argument.
void ReadSettings(TKelLaunchOptions& options) {
  std::vector<std::string> warnings;
  // Warnings from the config file are printed and never stop the run; only a bad command-line
  // override throws.
  options.settings = LoadPlayerSettings(ConfigFilePath(), warnings);
  for (const std::string& warning : warnings) PrintProgramMessage(warning);
  ApplySettingOverrides(options);
  // The last run's screen mode, unless this run names one.
  if (options.settings.RememberWindow && !options.window && !options.headless)
    if (const auto remembered = LoadWindowState()) options.window = !remembered->FullScreen;
}

// --save-settings: the settings in effect into the config file, its other sections kept.
bool SaveSettings(const TKelPlayerSettings& settings) {
  const fs::path file = ConfigFilePath();
  try {
    std::string existing;
    // The existing text is read first so that WritePlayerSettings can keep the file's other
    // sections.
    if (IsRegularFile(file)) existing = ReadRegularTextFile(file, kMaxTextFileBytes);
    std::error_code error;
    // A failure here is ignored; if the folder is missing, the write below fails and is reported.
    fs::create_directories(file.parent_path(), error);
    WriteFileReplacing(file, WritePlayerSettings(settings, existing));
  } catch (const std::exception& e) {
    PrintProgramMessage(std::string("--save-settings: ") + e.what());
    return false;
  }
  PrintProgramMessage("settings written to " + file.string());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TKelLaunchOptions options;
  try {
    // The program name in argv[0] is left out.
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    PrintProgramMessage(e.what());
    std::cerr << CommandLineHelp();
    return kUsageStatus;
  }
  if (options.showHelp) {
    std::cout << CommandLineHelp();
    return 0;
  }
  if (options.showVersion) {
    std::cout << "zarplayer " << ZARKIT_VERSION << "\n";
    return 0;
  }
  try {
    ReadSettings(options);
  } catch (const std::invalid_argument& e) {
    PrintProgramMessage(e.what());
    return kUsageStatus;
  }
  // Saving settings does not end the run; the game still plays afterwards unless the save failed.
  if (options.saveSettings && !SaveSettings(options.settings)) return kErrorStatus;
  return Play(options);
}
