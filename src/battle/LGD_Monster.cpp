/*
 * Runs each enemy of a battle troop and the troop as a whole. SetupTroop fills keyed slots from
 * the troop record, and each slot reads its stats through Record(), which gives the database enemy
 * or a blank record when the enemy is missing. Each turn, ChooseActions lets every enemy make a
 * weighted random pick among its database actions, and TakeAction fills in the targets. Each
 * frame, UpdateEffects counts down the flash, blink, fade and burst effects, and Draw paints the
 * shown enemies in DrawOrder with those effects applied. PlayAnimation starts an animation that
 * UpdateFrame advances at two game frames per animation frame, and DrawAnimation overlays it after
 * the sprites.
 */
#include "battle/LGD_Monster.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/LD_DataBase.h"
#include "shell/Assets.h"
#include "shell/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "data/StreamUtils.h"
#include "world/LGD_Screen.h"

namespace {

// Values of the database act-kind field, in their stored order.
enum TMonsterActKind : std::uint8_t { makBasic, makSkill, makTransform };
// Values of the act condition field; ConditionHolds gives each one a test and treats any other
// value as false.
enum TMonsterCondition : std::uint8_t {
  mcAlways, mcSwitch, mcTurn, mcLivingEnemies, mcHpPercent, mcMpPercent, mcAverageLevel, mcFatigue,
};

// Both ends are inclusive, so Within(5, 5, 5) is true, while an inverted range such as 8..3 holds
// nothing.
bool Within(std::int64_t value, std::int32_t lo, std::int32_t hi) { return value >= lo && value <= hi; }

}  // namespace

// First checks that someone lives, then draws party positions and rejects dead or empty ones, so
// every living member is equally likely to be picked.
int RandomLivingHero(const TKelgUnitServices& services) {
  const TKelgPartyInfo* party = services.Party;
  if (party == nullptr) return -1;
  bool anyAlive = false;
  for (int i = 0; i < party->MemberCount() && !anyAlive; ++i)
    anyAlive = party->Member(i) != nullptr && party->Member(i)->IsAlive();
  // Drawing until a living member comes up would never end without one.
  if (!anyAlive) return -1;
  for (;;) {
    const int index = services.Random->Next(party->MemberCount());
    const TKelgPlayerItem* hero = party->Member(index);
    if (hero != nullptr && hero->IsAlive()) return index;
  }
}

// ---- Enemy ----

void TKelgMonsterItem::Clear() {
  // The base Clear resets HP, MP, states and the action before the enemy fields are reset.
  TKelgUnitItem::Clear();
  EnemyId = 0;
  Missing = false;
  X = Y = 0;
  Sprite.Clear();
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = BlinkFrames = FadeFrames = BurstFrames = 0;
}

// kBlank is shared by every missing slot, so a missing enemy's stats never go through
// DataBaseEntry, which raises for an unknown id.
const TKelMonsterItem& TKelgMonsterItem::Record() const {
  static const TKelMonsterItem kBlank;
  if (Missing) return kBlank;
  return DataBaseEntry(DataBase().KelMonster, EnemyId);
}

// For example, with Y 120 and a sprite 40 high, positions 0, 2 and any other value give 100, 140
// and 120.
int TKelgMonsterItem::AnimationY(int position) const {
  switch (position) {
    case 0: return Y - Sprite.GetHeight() / 2;
    case 2: return Y + Sprite.GetHeight() / 2;
    default: return Y;
  }
}

std::string TKelgMonsterItem::GetName() const { return Record().Name; }
std::int32_t TKelgMonsterItem::GetMaxHp() const { return Record().MaxHp; }
std::int32_t TKelgMonsterItem::GetMaxMp() const { return Record().MaxMp; }
std::int32_t TKelgMonsterItem::GetBaseAttack() const { return Record().Attack; }
std::int32_t TKelgMonsterItem::GetBaseDefense() const { return Record().Defense; }
std::int32_t TKelgMonsterItem::GetBaseMind() const { return Record().Mind; }
std::int32_t TKelgMonsterItem::GetBaseAgility() const { return Record().Agility; }
int TKelgMonsterItem::GetAttribRank(int attribId) const { return Record().AttribRank(attribId); }
int TKelgMonsterItem::GetStateRank(int stateId) const { return Record().StateRank(stateId); }

double TKelgMonsterItem::GetCriticalRate() const {
  const TKelMonsterItem& record = Record();
  // The rate is 100 / CriticalChance, so a chance value of 30 gives about 3.33. It is 0 when
  // criticals are off or the chance is not positive, which also avoids a division by zero.
  return record.CanCritical != 0 && record.CriticalChance > 0 ? 100.0 / record.CriticalChance : 0.0;
}

std::int32_t TKelgMonsterItem::GetHitRate() const { return Record().OftenMisses != 0 ? 70 : 90; }

// Clearing first means a skipped load leaves an empty 0x0 sprite rather than the previous enemy's
// picture; a missing enemy or absent asset folders leave it blank.
void TKelgMonsterItem::LoadSprite() {
  Sprite.Clear();
  Sprite.SetSize(0, 0);
  if (Services.Folders == nullptr || Missing) return;
  const TKelMonsterItem& record = Record();
  Sprite.AutoSize = true;
  LoadPictureAsset(Sprite, *Services.Folders, FindAsset(*Services.Folders, record.GraphicName, "Monster", kImageExtensions));
  Sprite.Transparent = true;
  // A hue of 0 leaves the picture's colours unchanged.
  if (record.Hue != 0) Sprite.RotateHue(record.Hue);
}

// Clear runs before EnemyId is set so that GetMaxHp and GetMaxMp read the new record; HP and MP
// start at those maxima.
void TKelgMonsterItem::SetupFromDatabase(std::int32_t enemyId) {
  Clear();
  EnemyId = enemyId;
  HP = GetMaxHp();
  MP = GetMaxMp();
  LoadSprite();
}

void TKelgMonsterItem::Transform(std::int32_t enemyId) {
  DataBaseEntry(DataBase().KelMonster, enemyId);  // an unknown enemy raises before anything changes
  EnemyId = enemyId;
  // HP is only trimmed to the new maximum and never raised: 300 HP transforming into an enemy with
  // a maximum of 200 leaves 200.
  HP = std::min(HP, GetMaxHp());
  MP = std::max(MP, GetMaxMp());
  LoadSprite();
  // A full-strength white flash that fades out over 20 frames.
  StartFlash(31, 31, 31, 31, 20);
}

// Replaces any flash in progress; UpdateEffects then fades the strength over the given number of
// frames.
void TKelgMonsterItem::StartFlash(int red, int green, int blue, double strength, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = frames;
}

void TKelgMonsterItem::UpdateEffects() {
  // A flash of 0 frames (an animation's, set every frame) lasts that one frame.
  if (FlashFrames > 0) --FlashFrames;
  // Subtracting strength / (remaining + 1) makes a linear fade: from 31 with 20 frames, the first
  // update leaves 19 frames and 31 * 19/20, and the update that reaches 0 frames subtracts the
  // whole remainder.
  FlashStrength -= FlashStrength / (FlashFrames + 1);
  if (BlinkFrames > 0) --BlinkFrames;
  if (FadeFrames > 0) --FadeFrames;
  if (BurstFrames > 0) --BurstFrames;
}

// ---- Action choice ----

bool TKelgMonsterItem::ConditionHolds(const TKelMonsterActItem& act) const {
  // Most conditions test the act's range A..B inclusively. mcSwitch tests a single switch, and
  // mcTurn hands A and B to the party's turn test. A missing service makes its condition false.
  switch (act.Condition) {
    case mcAlways: return true;
    case mcSwitch: return Services.System != nullptr && Services.System->Switch(act.ConditionSwitch) != 0;
    case mcTurn: return Services.Party != nullptr && Services.Party->TurnCondition(act.ConditionA, act.ConditionB);
    case mcLivingEnemies:
      return Services.Troop != nullptr && Within(Services.Troop->LivingCount(), act.ConditionA, act.ConditionB);
    // HpPercent truncates, so 45 of 100 HP passes a range of 0..50.
    case mcHpPercent: return Within(HpPercent(), act.ConditionA, act.ConditionB);
    case mcMpPercent: return Within(MpPercent(), act.ConditionA, act.ConditionB);
    case mcAverageLevel:
      return Services.Party != nullptr && Within(Services.Party->AverageLevel(), act.ConditionA, act.ConditionB);
    case mcFatigue:
      return Services.Party != nullptr && Within(Services.Party->Fatigue(), act.ConditionA, act.ConditionB);
    default: return false;
  }
}

// Weight i belongs to action i, so ChooseAction can map a draw back to its database action.
std::vector<std::int64_t> TKelgMonsterItem::ActionWeights() const {
  const TKelMonsterAct& actions = Record().Actions;
  std::vector<std::int64_t> weights(static_cast<std::size_t>(actions.Count()), 0);
  for (int i = 0; i < actions.Count(); ++i) {
    const TKelMonsterActItem& act = *actions.ItemAt(i);
    // Actions skipped here keep a weight of 0 and can never be drawn.
    if (!ConditionHolds(act)) continue;
    if (act.ActKind == makSkill && !CanUseSkill(act.SkillId)) continue;
    weights[static_cast<std::size_t>(i)] = act.Rating;
  }
  // Only actions rated within 9 of the best remain.
  const std::int64_t best = weights.empty() ? 0 : *std::max_element(weights.begin(), weights.end());
  // Each surviving rating r becomes r + 10 - best, floored at 0. With a best of 9, ratings 9, 5
  // and 1 become 10, 6 and 2; with a best of 15, a rating of 5 becomes 0 and drops out.
  for (std::int64_t& weight : weights)
    if (weight > 0) weight = std::max<std::int64_t>(0, weight + 10 - best);

  // Ally skills only when they would help someone.
  for (int i = 0; i < actions.Count(); ++i) {
    std::int64_t& weight = weights[static_cast<std::size_t>(i)];
    const TKelMonsterActItem& act = *actions.ItemAt(i);
    if (weight == 0 || act.ActKind != makSkill) continue;
    const TKelSkillItem& skill = DataBaseEntry(DataBase().KelSkill, act.SkillId);
    if (skill.SkillType != skNormal) continue;
    // A self-targeted skill that would do nothing to this enemy is dropped.
    if (skill.Scope == ssSelf && !SkillIsUseful(skill)) weight = 0;
    if (skill.Scope == ssOneAlly || skill.Scope == ssAllAllies) {
      bool useful = false;
      // The search stops at the first troop member the skill would help; with no troop nothing is
      // found, so the skill is dropped.
      for (int m = 0; Services.Troop != nullptr && m < Services.Troop->Count() && !useful; ++m)
        useful = Services.Troop->ItemAt(m)->SkillIsUseful(skill);
      if (!useful) weight = 0;
    }
  }
  return weights;
}

// Turns the drawn database act into Action. If an attack or single-target skill finds no living
// hero, the action is reset and no switch changes are recorded.
void TKelgMonsterItem::TakeAction(const TKelMonsterActItem& act) {
  switch (act.ActKind) {
    case makBasic:
      Action.Kind = akBasic;
      Action.Basic = act.BasicAction;
      if (act.BasicAction == baAttack || act.BasicAction == baDoubleAttack) {
        const int target = RandomLivingHero(Services);
        if (target < 0) {
          Action.Reset();
          return;
        }
        Action.TargetKind = tkHero;
        Action.TargetIndex = target;
      } else if (act.BasicAction == baSelfDestruct) {
        // Self-destruction targets the whole party.
        Action.TargetKind = tkParty;
      }
      break;
    case makSkill: {
      Action.Kind = akSkill;
      Action.SkillId = act.SkillId;
      const TKelSkillItem& skill = DataBaseEntry(DataBase().KelSkill, act.SkillId);
      // A skill of any type other than skNormal records only its id and no target.
      if (skill.SkillType != skNormal) break;
      switch (skill.Scope) {
        case ssOneEnemy: {
          const int target = RandomLivingHero(Services);
          if (target < 0) {
            Action.Reset();
            return;
          }
          Action.TargetKind = tkHero;
          Action.TargetIndex = target;
          break;
        }
        case ssAllEnemies: Action.TargetKind = tkParty; break;
        case ssSelf:
          Action.TargetKind = tkEnemy;
          // A self-targeted skill uses this enemy's 0-based troop position.
          Action.TargetIndex = TroopIndex();
          break;
        case ssOneAlly: {
          Action.TargetKind = tkEnemy;
          const int size = Services.Troop != nullptr ? Services.Troop->Count() : 0;
          // Makes up to 100 random draws for an ally the skill would help. If every draw misses,
          // TargetIndex stays as Reset left it.
          for (int attempt = 0; attempt < 100 && size > 0; ++attempt) {
            const int index = Services.Random->Next(size);
            if (Services.Troop->ItemAt(index)->SkillIsUseful(skill)) {
              Action.TargetIndex = index;
              break;
            }
          }
          break;
        }
        // Any remaining scope targets the whole troop.
        default: Action.TargetKind = tkTroop; break;
      }
      break;
    }
    case makTransform:
      Action.Kind = akTransform;
      Action.TransformTo = act.TransformInto;
      break;
    // An unknown act kind leaves the action as ChooseAction reset it and records no switch
    // changes.
    default: return;
  }
  // The switch changes are recorded on top of whichever kind of action was set above.
  if (act.SwitchOnAfter != 0) Action.SwitchOn = act.SwitchOnId;
  if (act.SwitchOffAfter != 0) Action.SwitchOff = act.SwitchOffId;
}

// Resetting first means an enemy that cannot act ends with no action. A forced attack on heroes
// comes before a random attack on allies, which comes before the weighted choice.
void TKelgMonsterItem::ChooseAction() {
  Action.Reset();
  if (Missing || !CanAct()) return;
  // A non-zero Charged also forces a plain attack on a random hero.
  if (AttacksEnemiesRandomly() || Charged != 0) {
    const int target = RandomLivingHero(Services);
    if (target < 0) return;
    Action.Kind = akBasic;
    Action.Basic = baAttack;
    Action.TargetKind = tkHero;
    Action.TargetIndex = target;
    return;
  }
  if (AttacksAlliesRandomly()) {
    Action.Kind = akBasic;
    Action.Basic = baAttack;
    Action.TargetKind = tkEnemy;
    // The target is drawn from all troop positions, with no check that it lives or differs from
    // this enemy.
    Action.TargetIndex = Services.Random->Next(Services.Troop != nullptr ? Services.Troop->Count() : 0);
    return;
  }

  const std::vector<std::int64_t> weights = ActionWeights();
  const std::int64_t sum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
  if (sum <= 0) return;
  // The draw's bound is capped at INT32_MAX because Next takes an int.
  const std::int64_t draw = Services.Random->Next(static_cast<int>(std::min<std::int64_t>(sum, INT32_MAX)));
  std::int64_t reach = 0;
  // Walks the running sum: with weights 10, 0 and 6 (a sum of 16), draws 0..9 pick action 0 and
  // 10..15 pick action 2, while a zero weight covers no draw.
  for (std::size_t i = 0; i < weights.size(); ++i) {
    reach += weights[i];
    if (draw < reach) {
      TakeAction(*Record().Actions.ItemAt(static_cast<int>(i)));
      return;
    }
  }
  // Reaching this line would mean the draw lay outside the summed weights.
  throw EKelAssertion("LGD_Monster", 606);
}

// ---- Troop ----

std::unique_ptr<TCatalogItem> TKelgMonster::CreateItem(std::int32_t key) const {
  // Every enemy shares the troop's services and takes its key as its troop slot.
  auto enemy = std::make_unique<TKelgMonsterItem>(Services);
  enemy->SetKey(key);
  return enemy;
}

TKelgMonsterItem& TKelgMonster::Monster(int index) const {
  TKelgMonsterItem* enemy = ItemAt(index);
  if (enemy == nullptr) throw EKelInvalid("Invalid Monster Chara");
  return *enemy;
}

void TKelgMonster::Clear() {
  TCatalog::Clear();
  TroopId = 0;
  AnimationId = 0;
  AnimationTarget = 0;
  AnimationCount = 0;
  AnimationPlaying = false;
}

void TKelgMonster::SetupTroop(std::int32_t troopId) {
  Clear();
  // An unknown troop raises here, after the troop has already been cleared.
  const TKelMonGroupItem& troop = DataBaseEntry(Services.DataBase->KelMonGroup, troopId);
  TroopId = troopId;
  for (int i = 0; i < troop.Members.Count(); ++i) {
    const TKelMonGroupMonsterItem& member = *troop.Members.ItemAt(i);
    // Keys start at 1, so TroopIndex (Key - 1) matches the member's position in the record.
    auto& enemy = static_cast<TKelgMonsterItem&>(Get(i + 1));
    if (Services.DataBase->KelMonster.Find(member.MonsterId) == nullptr) {
      enemy.Clear();
      enemy.EnemyId = member.MonsterId;
      enemy.Missing = true;
      // Present 0 keeps the missing slot out of the battle while it still holds its position.
      enemy.Present = 0;
      if (Services.Folders != nullptr && Services.Folders->problems)
        Services.Folders->problems->ReportOnce(std::string(Services.DataBase->KelMonster.InvalidMessage()) + " (ZAR_RT.kdb has no entry " +
                                               std::to_string(member.MonsterId) + ", member " + std::to_string(i + 1) +
                                               " of troop " + std::to_string(troopId) + ")");
      continue;
    }
    enemy.SetupFromDatabase(member.MonsterId);
    enemy.X = member.X;
    enemy.Y = member.Y;
    // Hidden members start out not present.
    enemy.Present = member.Hidden != 0 ? 0 : 1;
  }
}

std::int32_t TKelgMonster::AverageAgility() const {
  std::int64_t sum = 0;
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    if (ItemAt(i)->Missing) continue;
    sum += ItemAt(i)->GetAgility();
    ++count;
  }
  // Missing slots are left out of the average, but dead members are counted. Agilities 30 and 45
  // give 37 by integer division; the result is never below 1, and it is 1 when no member counts.
  return count == 0 ? 1 : static_cast<std::int32_t>(std::max<std::int64_t>(1, sum / count));
}

int TKelgMonster::LivingCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i)
    if (ItemAt(i)->IsAlive()) ++count;
  return count;
}

void TKelgMonster::ChooseActions() {
  for (int i = 0; i < Count(); ++i) ItemAt(i)->ChooseAction();
}

void TKelgMonster::UpdateEffects() {
  for (int i = 0; i < Count(); ++i) ItemAt(i)->UpdateEffects();
}

std::vector<TMonsterOrder> TKelgMonster::DrawOrder() const {
  std::vector<TMonsterOrder> order;
  for (int i = 0; i < Count(); ++i) {
    const TKelgMonsterItem& enemy = *ItemAt(i);
    if (!enemy.IsShown()) continue;
    // The key is the sprite's bottom edge, so enemies lower on screen are drawn later and appear
    // in front. Bursting enemies add 1000 to go above all others.
    order.push_back({i, enemy.Y + enemy.Sprite.GetHeight() / 2 + (enemy.BurstFrames > 0 ? 1000 : 0)});
  }
  // When keys are equal the higher index comes first, so the lower index is drawn over it.
  std::sort(order.begin(), order.end(), [](const TMonsterOrder& a, const TMonsterOrder& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Index > b.Index;
  });
  return order;
}

void TKelgMonster::Draw(TVantraBoard& board, const TKelgScreen* screen) {
  const std::vector<TMonsterOrder> order = DrawOrder();
  const int shakeX = screen != nullptr ? screen->ShakeX : 0;
  for (const TMonsterOrder& entry : order) {
    TKelgMonsterItem& enemy = *ItemAt(entry.Index);
    // A dead enemy is drawn only while it is fading.
    if (enemy.HP == 0 && enemy.FadeFrames == 0) continue;
    // Counting down from 20, the sprite is visible at 20, hidden at 19..15, visible at 14..10,
    // hidden at 9..5 and visible at 4..1.
    if (enemy.BlinkFrames > 0 && enemy.BlinkFrames % 10 > 4) continue;
    int opacity = 255;
    // A fade starting at 36 gives opacity 252 falling to 7; a burst starting at 20 gives 240
    // falling to 12.
    if (enemy.FadeFrames > 0) opacity = enemy.FadeFrames * 7;
    else if (enemy.BurstFrames > 0) opacity = enemy.BurstFrames * 12;
    // Translucent enemies are scaled by 160/255, so 255 becomes 160 and 252 becomes 158.
    if (enemy.Record().Translucent != 0) opacity = opacity * 160 / 255;
    enemy.Sprite.Opacity = opacity;
    enemy.Sprite.OwnColor.SetFlash(enemy.FlashRed, enemy.FlashGreen, enemy.FlashBlue,
                                   static_cast<int>(std::nearbyint(enemy.FlashStrength)), true);
    if (screen != nullptr) screen->ApplyTo(enemy.Sprite);
    // A burst grows the sprite from 1.0 at 20 frames left to 1.95 at 1 frame left.
    const double scale = enemy.BurstFrames > 0 ? 1 + (20 - enemy.BurstFrames) / 20.0 : 1.0;
    const int width = enemy.Sprite.GetWidth(), height = enemy.Sprite.GetHeight();
    // X and Y are the sprite's centre, which is also the zoom origin; screen shake moves it
    // horizontally only.
    board.DrawZoom(enemy.X + shakeX, enemy.Y, scale, width / 2, height / 2, {0, 0, width, height}, enemy.Sprite);
  }
  // The animation is drawn after every sprite, so it lies on top of them.
  DrawAnimation(board, order, shakeX);
}

// ---- The battle animation player ----

namespace {
// Target values beyond the troop positions: the whole troop and the whole screen.
constexpr int kWholeTroop = -1;
constexpr int kWholeScreen = -2;
// Length in game frames of animation 0, the plain attack.
constexpr int kPlainAttackFrames = 20;
// An animation Scope value that draws the animation once at a fixed screen point.
constexpr int kScreenScope = 1;
constexpr int kScreenAnimationX = 160, kScreenAnimationY = 80;
}  // namespace

// The graphic is created on first use and kept for later animations. The sound callback holds a
// reference to Services, which lives as long as this troop.
TKelAnimationGraphic& TKelgMonster::AnimationGraphic() {
  if (!Animation) {
    // A static object, so the reference passed to the graphic stays valid when there are no
    // folders.
    static const AssetFolders kNoFolders;
    TKelgUnitServices& services = Services;
    Animation = std::make_unique<TKelAnimationGraphic>(
        services.Folders != nullptr ? *services.Folders : kNoFolders, [&services](const TKelSound& sound) {
          if (services.System != nullptr) services.System->PlaySound(sound);
        });
  }
  return *Animation;
}

void TKelgMonster::PlayAnimation(std::int32_t animationId, int target) {
  // Ids of 0 or below load nothing and play as the plain attack in UpdateFrame.
  if (animationId > 0)
    AnimationGraphic().Load(DataBaseEntry(Services.DataBase->KelAnimation, animationId), target == kWholeScreen);
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationCount = 0;
  AnimationPlaying = true;
}

void TKelgMonster::UpdateFrame() {
  if (!AnimationPlaying) return;
  if (AnimationId <= 0) {
    // The attack sound plays only on the first update.
    if (AnimationCount == 0 && Services.System != nullptr) Services.System->PlaySystemSound(ssEnemyAttack);
    // The plain attack ends on its 20th update.
    if (++AnimationCount >= kPlainAttackFrames) AnimationPlaying = false;
    return;
  }
  TKelAnimationGraphic& graphic = AnimationGraphic();
  // Each animation frame lasts two updates, so a 12-frame animation ends on update 24;
  // whole-screen animations are cut to the screen length.
  int limit = 2 * graphic.FrameCount();
  if (AnimationTarget == kWholeScreen) limit = std::min(limit, 2 * graphic.ScreenLength());
  if (++AnimationCount >= limit) {
    AnimationPlaying = false;
    return;
  }
  // Frame f covers counts 2f and 2f+1, so counts 1 and 2 show frames 0 and 1.
  const int frame = AnimationCount / 2;
  const TKelAnimationFlash screenFlash = graphic.ScreenFlash(frame);
  // Flashes are set every update with 0 frames, so they follow the animation's flash track and
  // fade one update after it stops.
  if (Services.Screen != nullptr)
    Services.Screen->SetFlash(screenFlash.Red, screenFlash.Green, screenFlash.Blue, screenFlash.Strength, 0);
  const TKelAnimationFlash flash = graphic.TargetFlash(frame);
  for (int i = 0; i < Count(); ++i)
    if (AnimationTarget == kWholeTroop || AnimationTarget == i)
      ItemAt(i)->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0);
  // Odd counts only, so each frame's sounds play once.
  if (AnimationCount % 2 == 1) graphic.PlaySounds(frame);
}

void TKelgMonster::DrawAnimation(TVantraBoard& board, const std::vector<TMonsterOrder>& drawn, int shakeX) {
  // Whole-screen animations are not drawn over the troop.
  if (!AnimationPlaying || AnimationId <= 0 || AnimationTarget == kWholeScreen || !Animation) return;
  const TKelAnimationItem* animation = Animation->Animation();
  if (animation == nullptr) return;
  // Screen-scope animations are drawn once at a fixed point, whatever the target.
  if (animation->Scope == kScreenScope) {
    Animation->DrawFrame(board, kScreenAnimationX + shakeX, AnimationCount / 2, kScreenAnimationY);
    return;
  }
  // Going through the drawn order puts the animation only over shown enemies, back to front.
  for (const TMonsterOrder& entry : drawn) {
    if (AnimationTarget != kWholeTroop && AnimationTarget != entry.Index) continue;
    const TKelgMonsterItem& enemy = *ItemAt(entry.Index);
    Animation->DrawFrame(board, enemy.X + shakeX, AnimationCount / 2, enemy.AnimationY(animation->Position));
  }
}
