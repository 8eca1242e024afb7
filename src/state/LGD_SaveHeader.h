#pragma once
// The header of a save file: when it was saved, the leader and the faces of
// the party, all the save screen shows of a slot without reading the rest.

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

class TKelgPartyInfo;

inline constexpr int kHeaderFaces = 4;

class TKelgSaveHeader : public TCatalogBaseItem {
public:
  TKelgSaveHeader() { Clear(); }
  void DescribeField(int id, TCatalogVarData& v, bool loading) override;
  void Clear() override;

  // Cleared, stamped with the time and filled from the party's members.
  void Build(const TKelgPartyInfo& party, double saveTime);
  // Member 0..3; other positions give an empty name and 0.
  std::string FaceName(int member) const;
  std::int32_t FaceIndex(int member) const;
  // The slot holds a game.
  bool HoldsGame() const { return SaveTime > 0; }

  // Days since 30 December 1899 with the time of day as fraction.
  double SaveTime = 0;
  std::string LeaderName;
  std::int32_t LeaderLevel = 0;
  std::int32_t LeaderHp = 0;
  std::array<std::string, kHeaderFaces> FaceNames;
  std::array<std::int32_t, kHeaderFaces> FaceIndexes{};
};

// The local date and time now, as a save time.
double CurrentSaveTime();
