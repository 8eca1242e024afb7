#include "world/LGD_Screen.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/GR_Animation.h"
#include "data/LD_Animation.h"
#include "data/LD_DataBase.h"
#include "data/StreamUtils.h"
#include "shell/KelProgram.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_MapEvent.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "shell/StateText.h"

namespace {

constexpr std::uint32_t kParticleSeed = 0x5EA7;
constexpr int kStreakWidth = 6, kStreakHeight = 24, kFlakeSize = 2;
constexpr TVantraRect kStreak{0, 0, kStreakWidth, kStreakHeight};
constexpr TVantraRect kFlake{0, kStreakHeight, kFlakeSize, kStreakHeight + kFlakeSize};
constexpr int kRainLife = 12, kSnowLife = 30;
constexpr int kRainRebirthOdds = 10, kSnowRebirthOdds = 20;
constexpr int kParticlesPerStrength = 40, kFewestParticles = 20;
// The weather field and whole-screen animations are drawn this many times
// around the view: three columns of 320 and four rows of 160 pixels.
constexpr int kFirstTileColumn = -1, kLastTileColumn = 1, kFirstTileRow = -1, kLastTileRow = 2;
constexpr int kWeatherUnitsX = TKelgScreen::kWeatherWidth * 16, kWeatherUnitsY = TKelgScreen::kWeatherHeight * 16;
constexpr int kHeroReference = 10001;
constexpr int kScreenScope = 1;
constexpr int kScreenCentreX = 160, kScreenCentreY = 120;

int FlooredMod(std::int64_t value, int size) {
  const std::int64_t r = value % size;
  return static_cast<int>(r < 0 ? r + size : r);
}


// How far above the character's feet an animation is centred, by the
// animation's vertical position: head, middle, feet.
int AnimationRaise(int position) {
  switch (position) {
    case 0: return 24;
    case 1: return 12;
    default: return 0;
  }
}

}  // namespace

TKelgScreen::TKelgScreen() {
  WeatherSheet.SetSize(kStreakWidth, kStreakHeight + kFlakeSize);
  WeatherSheet.SetPaletteEntry(1, 255, 255, 255);
  for (int row = 0; row < kStreakHeight; ++row) WeatherSheet.ScanLine(row)[kStreakWidth - 1 - row / 4] = 1;
  WeatherSheet.FillRect(kFlake, 1);
  WeatherSheet.Transparent = true;
  WeatherSheet.BuildColorTable();
  ParticleRandom.Seed(kParticleSeed);
  TKelgScreen::Clear();
}

TKelgScreen::~TKelgScreen() = default;

void TKelgScreen::SetTint(int red, int green, int blue, int saturation, int frames) {
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  TintFrames = std::max(frames, 0);
  if (TintFrames == 0) {
    TintRed = red;
    TintGreen = green;
    TintBlue = blue;
    TintSaturation = saturation;
  }
}

void TKelgScreen::SetWeather(int kind, int strength) {
  Weather = kind == wtRain || kind == wtSnow ? kind : wtNone;
  WeatherStrength = std::clamp(strength, 0, kMaxWeatherStrength);
}

void TKelgScreen::ShowAnimation(int animationId, int target, bool fullScreen) {
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationFullScreen = fullScreen ? 1 : 0;
  AnimationCount = 0;
  AnimationPlaying = 0;
  if (Map == nullptr || Map->Program().DataBase == nullptr) return;
  const TKelAnimation& table = Map->Program().DataBase->KelAnimation;
  const TKelAnimationItem* animation = table.Find(animationId);
  if (animation == nullptr)
    throw EKelInvalid(std::string(table.InvalidMessage()) + " (ZAR_RT.kdb has no entry " +
                      std::to_string(animationId) + ")");
  LoadAnimation(*animation);
  AnimationPlaying = 1;
}

void TKelgScreen::LoadAnimation(const TKelAnimationItem& animation) {
  if (!AnimationGraphic) {
    TKelgMap* map = Map;
    AnimationGraphic = std::make_unique<TKelAnimationGraphic>(
        map->Program().Folders, [map](const TKelSound& sound) { map->System().PlaySound(sound); });
  }
  AnimationGraphic->Load(animation, AnimationFullScreen != 0);
  PreparedFullScreen = AnimationFullScreen != 0;
}

TKelAnimationGraphic* TKelgScreen::PreparedAnimation() {
  if (AnimationPlaying == 0 || Map == nullptr || Map->Program().DataBase == nullptr) return nullptr;
  const TKelAnimationItem* animation = Map->Program().DataBase->KelAnimation.Find(AnimationId);
  if (animation == nullptr) return nullptr;
  // After a save was loaded the animation still has to be prepared.
  if (!AnimationGraphic || AnimationGraphic->Animation() != animation ||
      PreparedFullScreen != (AnimationFullScreen != 0))
    LoadAnimation(*animation);
  return AnimationGraphic.get();
}

int TKelgScreen::AnimationLength() {
  const TKelAnimationGraphic* graphic = PreparedAnimation();
  return graphic != nullptr ? 2 * graphic->FrameCount() : 0;
}

TKelgCharacter* TKelgScreen::AnimationCharacter() const {
  if (Map == nullptr) return nullptr;
  if (AnimationTarget == kHeroReference) return &Map->Hero();
  if (AnimationTarget > kHeroReference && AnimationTarget <= kHeroReference + 3)
    return &Map->Vehicle(AnimationTarget - kHeroReference - 1);
  for (const auto& event : Map->Events)
    if (event->Key == AnimationTarget) return event.get();
  return nullptr;
}

// ---- One frame --------------------------------------------------------------

void TKelgScreen::Update() {
  UpdateTint();
  UpdateFlash();
  UpdateShake();
  UpdateAnimation();
  UpdateParticles();
}

void TKelgScreen::UpdateTint() {
  if (TintFrames > 0) --TintFrames;
  // Each frame covers its share of what is left: linear, and exact at the end.
  const double steps = TintFrames + 1;
  TintRed += (TargetRed - TintRed) / steps;
  TintGreen += (TargetGreen - TintGreen) / steps;
  TintBlue += (TargetBlue - TintBlue) / steps;
  TintSaturation += (TargetSaturation - TintSaturation) / steps;
}

void TKelgScreen::UpdateFlash() {
  if (FlashFrames > 0) --FlashFrames;
  // Each frame takes its share of what is left, so the last frame ends at 0.
  FlashLevel -= FlashLevel / (std::max(FlashFrames, 0) + 1);
}

void TKelgScreen::UpdateShake() {
  if (ShakeFrames > 0) --ShakeFrames;
  ShakeY = 0;
  if (ShakeFrames <= 0) {
    ShakeX = 0;
    return;
  }
  // The offset follows a sine wave but moves at most `limit` pixels a frame.
  // Script values of any size and sign stay inside the table and the int.
  const std::int64_t phase = static_cast<std::int64_t>(ShakeFrames) * (static_cast<std::int64_t>(ShakeSpeed) + 2) * 4;
  const double wave = std::trunc(SinTable[FlooredMod(phase, 256)] * (2.0 * ShakeStrength + 1));
  // A negative speed can make the step negative: the offset then stays put.
  const std::int64_t limit = std::max<std::int64_t>(static_cast<std::int64_t>(ShakeStrength) * ShakeSpeed / 4 + 1, 0);
  const std::int64_t target = static_cast<std::int64_t>(std::clamp(wave, -1e15, 1e15));
  const std::int64_t shaken = std::min(std::max(target, ShakeX - limit), ShakeX + limit);
  ShakeX = static_cast<int>(std::clamp<std::int64_t>(shaken, -kShakeLimit, kShakeLimit));
}

void TKelgScreen::UpdateAnimation() {
  if (AnimationPlaying == 0) return;
  if (AnimationCount < INT_MAX) AnimationCount += 1;
  TKelAnimationGraphic* graphic = PreparedAnimation();
  if (graphic == nullptr || AnimationCount >= 2 * graphic->FrameCount()) {
    AnimationPlaying = 0;
    return;
  }
  const int frame = AnimationCount / 2;
  const TKelAnimationFlash screen = graphic->ScreenFlash(frame);
  SetFlash(screen.Red, screen.Green, screen.Blue, screen.Strength, 0);
  if (TKelgCharacter* target = AnimationCharacter()) {
    const TKelAnimationFlash flash = graphic->TargetFlash(frame);
    target->SetFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0);
  }
  if (AnimationCount % 2 == 1) graphic->PlaySounds(frame);
}

void TKelgScreen::UpdateParticles() {
  if (Weather == wtRain) {
    for (TParticle& p : Particles) {
      if (p.Life > 0) {
        p.Life -= 1;
        p.X -= 1;
        p.Y += 4;
      } else if (ParticleRandom.Next(kRainRebirthOdds) == 0) {
        p = {kRainLife, ParticleRandom.Next(kWeatherWidth), ParticleRandom.Next(kWeatherHeight)};
      }
    }
  } else if (Weather == wtSnow) {
    for (TParticle& p : Particles) {
      if (p.Life > 0) {
        p.Life -= 1;
        p.X -= ParticleRandom.Next(2);
        p.Y += ParticleRandom.Next(2) + 2;
      } else if (ParticleRandom.Next(kSnowRebirthOdds) == 0) {
        p = {kSnowLife, ParticleRandom.Next(kWeatherWidth), ParticleRandom.Next(kWeatherHeight)};
      }
    }
  }
}

// ---- Drawing ----------------------------------------------------------------

void TKelgScreen::DrawWeather(TVantraBoard& board) {
  if (Weather != wtRain && Weather != wtSnow) return;
  ApplyTo(WeatherSheet);
  // The strength sizes the count: never more particles than there are.
  const int strength = std::clamp(WeatherStrength, 0, kMaxWeatherStrength);
  const int count = std::min(strength * kParticlesPerStrength + kFewestParticles, kParticleCount);
  const bool rain = Weather == wtRain;
  const int maxLife = rain ? kRainLife : kSnowLife;
  const int opacityStep = strength + (rain ? 5 : 7);
  const TVantraRect& source = rain ? kStreak : kFlake;
  for (int i = 0; i < count; ++i) {
    const TParticle& p = Particles[i];
    if (p.Life < 1 || p.Life > maxLife) continue;
    WeatherSheet.Opacity = p.Life * opacityStep;
    const int x = WeatherX / 16 + p.X + ShakeX, y = WeatherY / 16 + p.Y + ShakeY;
    for (int k = kFirstTileColumn; k <= kLastTileColumn; ++k)
      for (int j = kFirstTileRow; j <= kLastTileRow; ++j)
        board.Draw(x + k * kWeatherWidth, y + j * kWeatherHeight, source, WeatherSheet);
  }
}

void TKelgScreen::DrawAnimation(TVantraBoard& board) {
  TKelAnimationGraphic* graphic = PreparedAnimation();
  if (graphic == nullptr) return;
  const int frame = AnimationCount / 2;
  if (AnimationFullScreen != 0) {
    for (int k = kFirstTileColumn; k <= kLastTileColumn; ++k)
      for (int j = kFirstTileRow; j <= kLastTileRow; ++j)
        graphic->DrawFrame(board, WeatherX / 16 + k * kWeatherWidth + ShakeX, frame,
                           WeatherY / 16 + j * kWeatherHeight + ShakeY);
    return;
  }
  if (graphic->Animation()->Scope == kScreenScope) {
    graphic->DrawFrame(board, kScreenCentreX + ShakeX, frame, kScreenCentreY + ShakeY);
    return;
  }
  const TKelgCharacter* target = AnimationCharacter();
  if (target == nullptr) return;
  graphic->DrawFrame(board, target->ScreenX() + ShakeX, frame,
                     target->ScreenY() + ShakeY - AnimationRaise(graphic->Animation()->Position));
}

// ---- The map's scroll -----------------------------------------------------

void TKelgScreen::ScrollDown(int amount) { WeatherY = FlooredMod(static_cast<std::int64_t>(WeatherY) - amount, kWeatherUnitsY); }
void TKelgScreen::ScrollLeft(int amount) { WeatherX = FlooredMod(static_cast<std::int64_t>(WeatherX) + amount, kWeatherUnitsX); }
void TKelgScreen::ScrollRight(int amount) { WeatherX = FlooredMod(static_cast<std::int64_t>(WeatherX) - amount, kWeatherUnitsX); }
void TKelgScreen::ScrollUp(int amount) { WeatherY = FlooredMod(static_cast<std::int64_t>(WeatherY) + amount, kWeatherUnitsY); }

void TKelgScreen::DumpState(nlohmann::json& state) const {
  state["Screen"] = {{"Tint", {TintRed, TintGreen, TintBlue, TintSaturation}},
                     {"FlashLevel", FlashLevel},
                     {"ShakeX", ShakeX},
                     {"Weather", Weather},
                     {"WeatherStrength", WeatherStrength},
                     {"Animation", AnimationPlaying != 0 ? AnimationId : 0}};
  AddRecordFields(*this, state["Screen"]);
}
