/*
 * Records a save slot's summary. Build clears the header, stores the given save time and copies
 * the leader's name, level and HP plus the face name and index of up to four party members.
 * DescribeField exposes those fields to the catalog codec under fixed ids, and CurrentSaveTime
 * produces the day-count timestamp that Build is normally given.
 */
#include "state/LGD_SaveHeader.h"

#include <chrono>
#include <ctime>

#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

namespace {
// Day 0 of save times is 30 December 1899; the Unix epoch is day 25569.
constexpr double kUnixEpochDay = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

void TKelgSaveHeader::DescribeField(int id, TCatalogVarData& v, bool /*loading*/) {
  static const char* const kFaceNameNames[] = {"Face1Name", "Face2Name", "Face3Name", "Face4Name"};
  static const char* const kFaceIndexNames[] = {"Face1Index", "Face2Index", "Face3Index", "Face4Index"};
  switch (id) {
    case 1: v.Real("SaveTime", &SaveTime, 0.0); break;
    case 11: v.String("LeaderName", &LeaderName, true); break;
    case 12: v.Number("LeaderLevel", &LeaderLevel, 0); break;
    case 13: v.Number("LeaderHp", &LeaderHp, 0); break;
    default:
      // Face fields use ids 21 to 28, with name and index interleaved: id 24 gives member
      // (24-21)/2 = 1 and an odd remainder, so it is Face2Index.
      if (id >= 21 && id < 21 + 2 * kHeaderFaces) {
        const int member = (id - 21) / 2;
        if ((id - 21) % 2 == 0) v.String(kFaceNameNames[member], &FaceNames[member], true);
        else v.Number(kFaceIndexNames[member], &FaceIndexes[member], 0);
      }
      break;
  }
}

void TKelgSaveHeader::Clear() {
  TCatalogBaseItem::Clear();
  SaveTime = 0;
  LeaderName.clear();
  LeaderLevel = LeaderHp = 0;
  for (std::string& name : FaceNames) name.clear();
  FaceIndexes.fill(0);
}

void TKelgSaveHeader::Build(const TKelgPartyInfo& party, double saveTime) {
  // Clearing first means absent members keep an empty name and index 0 rather than values from a
  // previous build.
  Clear();
  SaveTime = saveTime;
  if (const TKelgPlayerItem* leader = party.Member(0)) {
    LeaderName = leader->GetName();
    LeaderLevel = leader->Level;
    LeaderHp = leader->HP;
  }
  for (int member = 0; member < kHeaderFaces; ++member) {
    const TKelgPlayerItem* hero = party.Member(member);
    if (hero == nullptr) continue;
    FaceNames[member] = hero->FaceName();
    FaceIndexes[member] = hero->FaceIndex();
  }
}

std::string TKelgSaveHeader::FaceName(int member) const {
  return member >= 0 && member < kHeaderFaces ? FaceNames[member] : std::string();
}

std::int32_t TKelgSaveHeader::FaceIndex(int member) const {
  return member >= 0 && member < kHeaderFaces ? FaceIndexes[member] : 0;
}

double CurrentSaveTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The wall-clock reading of the local time zone, counted as if it were UTC.
  const std::time_t wall = timegm(&local);
  const auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  // Whole seconds plus the sub-second part become days, shifted so Unix day 0 is day 25569: local
  // noon on that day gives 25569.5.
  return (static_cast<double>(wall) + fraction) / kSecondsPerDay + kUnixEpochDay;
}
