/*
 * Holds one map character's state and advances it one frame at a time. Update picks a move when
 * standing, counts down StepRemaining, fades the flash and steps the animation. Position is kept
 * in cells; ScreenX and ScreenY derive the drawn point from the remaining step, jump origin,
 * scroll and map loops. Move, Jump and the turning methods change Direction, and UpdateFacing
 * derives the drawn Facing from it. CanMove asks the map about passability and other characters,
 * first updating any character on the target cell. Draw places the sprite, repeating it on small
 * looping maps, through the char-set cache or the chip-set tiles.
 */
#include "world/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Screen.h"

namespace {

// The side bit of a passability byte; side 4 asks whether any side is open.
bool SideOpen(std::uint8_t flags, int side) {
  // Sides 0 to 3 are single bits of the byte.
  if (side >= 0 && side < 4) return flags & (1 << side);
  if (side == kSideAny) return flags & kPassSides;
  return false;
}

}  // namespace

// Update and UpdateAnimation index their step and animation tables with the clamped speed.
int ClampSpeed(int speed) { return std::clamp(speed, 1, 6); }
int ClampFrequency(int frequency) { return std::clamp(frequency, 1, 8); }

// The qualified call runs this class's own Clear during construction.
TKelgCharacter::TKelgCharacter(TKelgMap& map) : Map(map) { TKelgCharacter::Clear(); }

void TKelgCharacter::Clear() {
  TCatalogItem::Clear();
  Active = true;
  MapId = 0;
  X = Y = 0;
  // Direction and facing 2 mean down; frame 1 is the middle, standing column.
  Direction = Facing = 2;
  Frame = 1;
  Transparency = 0;
  StepRemaining = 0;
  MoveFrequency = SavedFrequency = 2;
  Layer = 1;
  NoOverlap = false;
  AnimType = 0;
  FacingLocked = false;
  MoveSpeed = 3;
  ForcedRoute.Clear();
  RouteForced = false;
  ForcedRoutePos = 0;
  ForcedRouteDone = false;
  Hidden = false;
  RouteThrough = false;
  AnimPaused = false;
  Through = false;
  StopCount = AnimCount = MoveWait = 0;
  Jumping = false;
  JumpFromX = JumpFromY = 0;
  Processing = false;
  Flying = false;
  CharSetName.clear();
  CharSetIndex = 0;
  Updated = false;
  FlashRed = FlashGreen = FlashBlue = 100;
  FlashLevel = 0;
  FlashFrames = 0;
}

void TKelgCharacter::ClampFields() {
  MoveSpeed = ClampSpeed(MoveSpeed);
  MoveFrequency = ClampFrequency(MoveFrequency);
  SavedFrequency = ClampFrequency(SavedFrequency);
  AnimType = std::clamp(AnimType, 0, 5);
  Transparency = std::clamp(Transparency, 0, 7);
  Facing = std::clamp(Facing, 0, 3);
  Direction = std::clamp(Direction, 0, 7);
  Frame = std::clamp(Frame, 0, 3);
  // Without a char set the index picks an upper tile of the chip set; with one it picks one of the
  // eight characters on the sheet.
  CharSetIndex = std::clamp(CharSetIndex, 0, CharSetName.empty() ? kUpperTileCount - 1 : 7);
}

// --- Position on screen ---------------------------------------------------

int TKelgCharacter::ScreenX() const {
  std::int64_t x;
  const int b = StepRemaining;
  // A jump interpolates between JumpFromX and X as StepRemaining counts down.
  if (b > 0 && Jumping) {
    x = ((kStepLength - b) * static_cast<std::int64_t>(X) + static_cast<std::int64_t>(b) * JumpFromX) / 16;
  } else {
    x = static_cast<std::int64_t>(X) * 16;
    // A walk draws the character behind its new cell by the part of the step still to go.
    // Directions 1, 4 and 5 move right; 3, 6 and 7 move left. Both roundings floor the exact
    // position: with 8 units left, moving right draws 1 pixel back and moving left 0.
    if (b > 0) {
      if (Direction == 1 || Direction == 4 || Direction == 5) x -= (b + 15) / 16;
      else if (Direction == 3 || Direction == 6 || Direction == 7) x += b / 16;
    }
  }
  // Adding 8 gives the cell's horizontal centre, and ScreenY adds 16 for its bottom. That is the
  // point DrawCharacter anchors to.
  x += -Map.ScrollX / 16 + 8;
  if (Map.LoopsHorizontally()) {
    // Into -8 .. span + 7: near the right edge both positions are kept apart.
    const std::int64_t span = static_cast<std::int64_t>(Map.Width()) * 16;
    // Brings x into -8..span+7 by whole spans. For example, with span 320, -40 becomes 280 and 340
    // becomes 20, while -8 and 327 stay as they are.
    if (x < -8) x += (-8 - x + span - 1) / span * span;
    if (x > span + 7) x -= (x - span - 7 + span - 1) / span * span;
  }
  // Clamped to half the int range, so adding shake or subtracting the jump height cannot overflow.
  return static_cast<int>(std::clamp<std::int64_t>(x, INT_MIN / 2, INT_MAX / 2));
}

int TKelgCharacter::ScreenY() const {
  std::int64_t y;
  const int b = StepRemaining;
  if (b > 0 && Jumping) {
    y = ((kStepLength - b) * static_cast<std::int64_t>(Y) + static_cast<std::int64_t>(b) * JumpFromY) / 16;
  } else {
    y = static_cast<std::int64_t>(Y) * 16;
    if (b > 0) {
      // Directions 0, 4 and 7 move up and 2, 5 and 6 move down, with the same rounding as ScreenX.
      if (Direction == 0 || Direction == 4 || Direction == 7) y += b / 16;
      else if (Direction == 2 || Direction == 5 || Direction == 6) y -= (b + 15) / 16;
    }
  }
  y += -Map.ScrollY / 16 + 16;
  if (Map.LoopsVertically()) {
    const std::int64_t span = static_cast<std::int64_t>(Map.Height()) * 16;
    // Vertical loops wrap plainly into 0..span-1.
    y = (y % span + span) % span;
  }
  return static_cast<int>(std::clamp<std::int64_t>(y, INT_MIN / 2, INT_MAX / 2));
}

int TKelgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // A parabola over the step: 16 pixels when StepRemaining is 128, falling to 0 at 0 and at 256,
  // since 128*128/1024 = 16.
  const int d = std::abs(StepRemaining - 128);
  return 16 - d * d / 1024;
}

bool TKelgCharacter::IsOnScreen() const {
  const int x = ScreenX(), y = ScreenY();
  // The test area is 320x240, widened by 32 on every side.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

int TKelgCharacter::Terrain() const { return Map.TerrainAt(X, Y); }

int TKelgCharacter::BushDepth() const {
  // Only characters on layer 1 that are neither jumping nor flying sink into bushes.
  if (Jumping || Flying || Layer != 1) return 0;
  return Map.BushDepthOf(Terrain());
}

bool TKelgCharacter::SameCellAs(const TKelgCharacter& vehicle) const {
  // True only when both stand still in that cell.
  return X == vehicle.X && Y == vehicle.Y && StepRemaining == 0 && vehicle.StepRemaining == 0;
}

int TKelgCharacter::DirectionTo(int x1, int y1, int x2, int y2) const {
  std::int64_t dx = static_cast<std::int64_t>(x2) - x1, dy = static_cast<std::int64_t>(y2) - y1;
  // A difference beyond one cell is taken as crossing a map edge: with width 20, going from 19 to
  // 0 gives dx -19, then 1. The result is a passability side: 0 when the target is below, 3 above,
  // 2 right, 1 left, and 4 for diagonal or the same cell.
  if (dx < -1) dx += Map.Width();
  else if (dx > 1) dx -= Map.Width();
  if (dy < -1) dy += Map.Height();
  else if (dy > 1) dy -= Map.Height();
  if (dx != 0 && dy != 0) return 4;
  if (dy > 0) return 0;
  if (dy < 0) return 3;
  if (dx > 0) return 2;
  if (dx < 0) return 1;
  return 4;
}

// --- Turning ---------------------------------------------------------------

void TKelgCharacter::FaceTowards(int x, int y) {
  int dx = x - X, dy = y - Y;
  const int w = Map.Width(), h = Map.Height();
  // On a looping axis the target may be nearer the other way round.
  if (Map.LoopsHorizontally() && w > 0) {
    if (std::abs(dx - w) < std::abs(dx)) dx -= w;
    else if (std::abs(dx + w) < std::abs(dx)) dx += w;
  }
  if (Map.LoopsVertically() && h > 0) {
    if (std::abs(dy - h) < std::abs(dy)) dy -= h;
    else if (std::abs(dy + h) < std::abs(dy)) dy += h;
  }
  // Ties go to the vertical direction: dx 2, dy -2 faces up (0), and the same cell faces down (2).
  if (std::abs(dy) < std::abs(dx)) Direction = dx < 0 ? 3 : 1;
  else Direction = dy < 0 ? 0 : 2;
}

void TKelgCharacter::TurnLeft() {
  // Directions run 0 up, 1 right, 2 down, 3 left. kLeftOf covers 0 to 2; 3 and every diagonal turn
  // to 2, which is also the true left of 3.
  static constexpr int kLeftOf[4] = {3, 0, 1, 2};
  Direction = Direction < 3 ? kLeftOf[Direction] : 2;
}

void TKelgCharacter::TurnRight() {
  if (Direction == 0) Direction = 1;
  else if (Direction == 2) Direction = 3;
  else if (Direction == 3) Direction = 0;
  else Direction = 2;
}

void TKelgCharacter::TurnAround() {
  if (Direction == 1) Direction = 3;
  else if (Direction == 2) Direction = 0;
  else if (Direction == 3) Direction = 1;
  else Direction = 2;
}

void TKelgCharacter::TurnRandomly() {
  if (Map.Random(2) != 0) TurnRight();
  else TurnLeft();
}

void TKelgCharacter::FaceRandom() {
  static constexpr int kDirections[4] = {0, 1, 3, 2};  // random 2 is left, 3 down
  Direction = kDirections[Map.Random(4)];
}

void TKelgCharacter::FaceHero() {
  const TKelgCharacter& hero = Map.Hero();
  FaceTowards(hero.X, hero.Y);
}

void TKelgCharacter::FaceAwayFromHero() {
  FaceHero();
  TurnAround();
}

void TKelgCharacter::UpdateFacing() {
  if (FacingLocked) return;
  switch (Direction) {
    // Straight directions set Facing directly. A diagonal keeps a facing that is one of its two
    // parts and otherwise flips to the matching one; for example, direction 4 (up and right) turns
    // facing down into up and facing left into right.
    case 0: case 1: case 2: case 3: Facing = Direction; break;
    case 4:
      if (Facing == 2) Facing = 0;
      else if (Facing == 3) Facing = 1;
      break;
    case 5:
      if (Facing == 0) Facing = 2;
      else if (Facing == 3) Facing = 1;
      break;
    case 6:
      if (Facing == 0) Facing = 2;
      else if (Facing == 1) Facing = 3;
      break;
    case 7:
      if (Facing == 1) Facing = 3;
      else if (Facing == 2) Facing = 0;
      break;
    default: break;
  }
}

// --- Movement --------------------------------------------------------------

bool TKelgCharacter::CollidesWith(const TKelgCharacter& other, bool sameLayerToo) const {
  if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
  // Two keyed characters always collide when either forbids overlap, whatever their layers.
  if (Key > 0 && other.Key > 0 && (NoOverlap || other.NoOverlap)) return true;
  // Otherwise only the same layer collides, or a layer 1 character when sameLayerToo is set.
  return Layer == other.Layer || (sameLayerToo && other.Layer == 1);
}

bool TKelgCharacter::CanMove(int fromX, int fromY, int toX, int toY) {
  // Through skips every check except the map bounds.
  if (!Map.IsValid(toX, toY)) return false;
  if (Through) return true;
  bool sameLayerToo = false;
  if (fromX != kNoOrigin) {
    fromX = Map.WrapX(fromX);
    fromY = Map.WrapY(fromY);
    const int side = DirectionTo(fromX, fromY, toX, toY);
    // A tile-showing event below the hero whose own tile blocks this way
    // also stops at characters above it.
    sameLayerToo = Layer == 0 && CharSetName.empty() &&
                   !SideOpen(Map.UpperPassability(kUpperTileBase + CharSetIndex), side);
    // The cell being left must be open on the side that leads out.
    if (!Map.Passable(fromX, fromY, Key, side)) return false;
  }
  toX = Map.WrapX(toX);
  toY = Map.WrapY(toY);
  for (int i = 0; i < Map.CharacterCount(); ++i) {
    TKelgCharacter& other = Map.CharacterAt(i);
    if (&other == this || other.X != toX || other.Y != toY) continue;
    other.Update();  // it may move away this very frame
    // The cell is checked again after the update, so a character that has left it no longer
    // blocks.
    if (other.X == toX && other.Y == toY && CollidesWith(other, sameLayerToo)) return false;
  }
  // Finally, the target cell must be open on the side facing back toward the origin.
  return Map.Passable(toX, toY, Key, DirectionTo(toX, toY, fromX, fromY));
}

bool TKelgCharacter::CanMoveDiagonally(int direction) {
  const int dx = kDirectionDX[direction], dy = kDirectionDY[direction];
  // A diagonal step is free if either L-shaped path around the corner is free, vertical first or
  // horizontal first.
  return (CanMove(X, Y, X, Y + dy) && CanMove(X, Y + dy, X + dx, Y + dy)) ||
         (CanMove(X, Y, X + dx, Y) && CanMove(X + dx, Y, X + dx, Y + dy));
}

void TKelgCharacter::Move(int direction) {
  // No new move starts while a step is in progress.
  if (StepRemaining > 0) return;
  // Direction and facing change even when the step is then blocked, so a blocked move still turns
  // the character.
  Direction = direction;
  UpdateFacing();
  // A negative direction only turns; a direction above 7 spends a full step in place.
  if (direction < 0) return;
  if (direction > 7) {
    StepRemaining = kStepLength;
    return;
  }
  const int toX = X + kDirectionDX[direction], toY = Y + kDirectionDY[direction];
  const bool free = direction < 4 ? CanMove(X, Y, toX, toY) : CanMoveDiagonally(direction);
  if (!free) return;
  // The cell changes at once, and StepRemaining draws the walk from the old cell.
  X = Map.WrapX(toX);
  Y = Map.WrapY(toY);
  StepRemaining = kStepLength;
}

void TKelgCharacter::Jump(int toX, int toY) {
  FaceTowards(toX, toY);
  if (toX != X || toY != Y) {
    Facing = Direction;
    // A jump checks only the target, with no origin. A blocked jump still leaves the character
    // turned.
    if (!CanMove(kNoOrigin, 0, toX, toY)) return;
  }
  // The origin shifts by the same wrap as the target, so a jump across a loop edge stays short.
  // For example, with width 20, going from X 19 to 21 sets X to 1 and JumpFromX to -1.
  JumpFromX = Map.WrapX(toX) + X - toX;
  JumpFromY = Map.WrapY(toY) + Y - toY;
  Jumping = true;
  StepRemaining = kStepLength;
  X = Map.WrapX(toX);
  Y = Map.WrapY(toY);
}

void TKelgCharacter::SetGraphic(const std::string& name, int index) {
  // Loading also marks the sheet as used in the cache.
  if (!name.empty()) Map.CharSetGraphic.Load(name);
  CharSetName = name;
  CharSetIndex = std::clamp(index, 0, name.empty() ? kUpperTileCount - 1 : 7);
}

void TKelgCharacter::SetPosition(int mapId, int x, int y) {
  MapId = mapId;
  X = x;
  Y = y;
  // Ends any step at once, so the character is drawn on the new cell.
  StepRemaining = 0;
}

void TKelgCharacter::AdvanceStep(int amount) {
  StepRemaining -= amount;
  if (StepRemaining <= 0) {
    StepRemaining = 0;
    Jumping = false;
    // When a step ends and a forced route has run out, the route is marked done and rewound; it
    // ends unless it repeats.
    if (RouteForced && ForcedRoutePos >= ForcedRoute.Count()) {
      ForcedRouteDone = true;
      ForcedRoutePos = 0;
      if (!ForcedRoute.Repeat) EndRoute();
    }
  }
  // Any frame spent stepping resets the standing counter.
  StopCount = 0;
}

void TKelgCharacter::Update() {
  // Updated limits the character to one update per frame, including updates started from another
  // character's CanMove.
  if (!Active || Updated) return;
  Updated = true;
  if (StepRemaining == 0) DecideMove();
  if (FlashFrames > 0) --FlashFrames;
  // Fades linearly to 0 over the remaining frames: level 30 with 3 frames goes 20, 10, 0.
  FlashLevel -= FlashLevel / (FlashFrames + 1);
  const int speed = ClampSpeed(MoveSpeed);
  if (StepRemaining > 0) {
    AdvanceStep(Jumping ? kJumpStep[speed] : kWalkStep[speed]);
  } else if (RouteForced || (!Processing && (Map.MainScripterIdle() || Map.System().MessageEventsMove))) {
    ++StopCount;
  } else if (StopCount == 0) {
    StopCount = 1;
  }
  UpdateAnimation();
}

void TKelgCharacter::UpdateAnimation() {
  const int speed = ClampSpeed(MoveSpeed);
  bool counts = false;
  switch (AnimType) {
    case 0: case 2:
      // Types 0 and 2 never count while jumping, and stop counting while standing on an odd frame
      // once the count reaches kAnimMoving-1. Types 1 and 3 count even when standing, type 5
      // always counts, and type 4 never does.
      counts = !Jumping && !(StopCount > 0 && Frame % 2 == 1 && AnimCount >= kAnimMoving[speed] - 1);
      break;
    case 1: case 3: counts = !Jumping; break;
    case 5: counts = true; break;
    default: break;
  }
  if (counts) ++AnimCount;
  if (AnimType <= 3) {
    // The frame advances at the moving threshold while walking and at the standing threshold while
    // stopped.
    if ((StopCount == 0 && AnimCount >= kAnimMoving[speed]) || (StopCount > 0 && AnimCount >= kAnimStanding[speed])) {
      Frame = (Frame + 1) % 4;
      AnimCount = 0;
    }
    // Jumping or a paused animation shows frame 1.
    if (Jumping || AnimPaused) {
      Frame = 1;
      AnimCount = 0;
    }
  } else if (AnimType == 5 && AnimCount >= kAnimSpin[speed]) {
    // Type 5 turns through the four facings every kAnimSpin frames.
    Facing = (Facing + 1) % 4;
    AnimCount = 0;
  }
}

void TKelgCharacter::SetFlash(int red, int green, int blue, double level, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

void TKelgCharacter::SetHidden(bool value) {
  Hidden = value;
  // Through returns to the route's own setting whenever visibility changes.
  Through = RouteThrough;
}

// --- Drawing ---------------------------------------------------------------

void TKelgCharacter::Draw(TVantraBoard& board) {
  if (!Active) return;
  const TKelgScreen& screen = Map.Screen();
  // The jump height lifts the sprite.
  const int x = ScreenX() + screen.ShakeX, y = ScreenY() + screen.ShakeY - JumpHeight();
  DrawAt(board, x, y);
  // A looping map narrower or lower than the view shows the sprite twice.
  const int mapWidth = Map.Width() * 16, mapHeight = Map.Height() * 16;
  // On a looping axis, widths up to 21 cells and heights up to 16 get extra copies one span right,
  // one span down and diagonally.
  const bool repeatX = Map.LoopsHorizontally() && Map.Width() <= 21;
  const bool repeatY = Map.LoopsVertically() && Map.Height() <= 16;
  if (repeatX) {
    DrawAt(board, x + mapWidth, y);
    if (repeatY) DrawAt(board, x + mapWidth, y + mapHeight);
  }
  if (repeatY) DrawAt(board, x, y + mapHeight);
}

void TKelgCharacter::DrawAt(TVantraBoard& board, int x, int y) {
  if (CharSetName.empty()) {
    TKelChipSetGraphic& chips = Map.ChipSetGraphic;
    if (chips.ChipSet == nullptr) return;
    // Map drawing shares the chip sheet, so its opacity is set for this tile and put back to 0
    // afterwards.
    chips.SetTransparency(Transparency);
    // x and y are the bottom centre, so the tile's top-left is 8 left and 16 up.
    chips.DrawTile(board, x - 8, y - 16, Map.FrameCount(), kUpperTileBase + std::clamp(CharSetIndex, 0, 143), 16);
    chips.SetTransparency(0);
    return;
  }
  TKelCharSetGraphic& cache = Map.CharSetGraphic;
  int index = SheetIndexHint;
  // The hint is checked by name because Purge shifts indices. On a miss the name is looked up
  // again, or loaded.
  if (index < 0 || index >= cache.Count() || cache.Names[index] != CharSetName) {
    index = cache.IndexOf(CharSetName);
    if (index < 0) index = cache.Load(CharSetName);
    SheetIndexHint = index;
  }
  TVantraSheet& sheet = cache.SheetAt(index);
  // Flash colours are kept within 0..31 and the rounded level within 0..32.
  sheet.OwnColor.SetFlash(std::clamp(FlashRed, 0, 31), std::clamp(FlashGreen, 0, 31), std::clamp(FlashBlue, 0, 31),
                          std::clamp(static_cast<int>(std::lround(FlashLevel)), 0, 32), true);
  Map.Screen().ApplyTo(sheet);
  // The cache's transparency is shared, so each draw sets its own.
  cache.Transparency = Transparency;
  cache.DrawCharacter(board, x, y, BushDepth(), Frame, Facing, CharSetIndex, index);
}
