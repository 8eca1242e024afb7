// What a save holds of the current map: scroll, overrides, substitutions and
// the run-time events.

#include <algorithm>

#include "data/LD_DataBase.h"
#include "data/LD_Map.h"
#include "shell/KelProgram.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace {
// Indices into SavedPanoramaFlags, in the order BeforeSave fills it.
enum TPanoramaFlag { pfHScroll, pfVScroll, pfHAuto, pfVAuto };
}  // namespace

// The save counter stored with the hero must equal the map file's own.
bool TKelgMap::SavedWithThisMapFile() const { return HeroCharacter.MapSaveCount == MapData().SaveCount; }

// Scroll and panorama flags go through the Saved mirrors because the file holds them in other
// widths; the rest are read straight into the fields.
void TKelgMap::DescribeField(int id, TCatalogVarData& v, bool loading) {
  switch (id) {
    case 1: v.Number("ScrollX", &SavedScrollX, 0); break;
    case 2: v.Number("ScrollY", &SavedScrollY, 0); break;
    case 3: v.Number("EncounterSteps", &EncounterSteps, -1); break;
    case 5: v.Number("ChipSetId", &ChipSetId, 0); break;
    case 11:
      // Events saved against another edition of the map file would not fit it.
      if (loading && !SavedWithThisMapFile()) break;
      // The list is built from Events when asked; records are found by event key, and a key the
      // map lacks gives null.
      EventList.Records = [this] {
        TCatalogView::TRecords records;
        for (const auto& event : Events) records.emplace_back(event->Key, event.get());
        return records;
      };
      EventList.RecordFor = [this](std::int32_t key) -> TCatalogBaseItem* {
        for (const auto& event : Events)
          if (event->Key == key) return event.get();
        return nullptr;
      };
      v.List("Events", &EventList);
      break;
    case 21: v.Fixed("LowerSubst", LowerSubst.data(), static_cast<std::int32_t>(LowerSubst.size())); break;
    case 22: v.Fixed("UpperSubst", UpperSubst.data(), static_cast<std::int32_t>(UpperSubst.size())); break;
    case 32: v.String("PanoramaName", &PanoramaName, true); break;
    case 33: v.Byte("PanoramaHScroll", &SavedPanoramaFlags[pfHScroll], 0); break;
    case 34: v.Byte("PanoramaVScroll", &SavedPanoramaFlags[pfVScroll], 0); break;
    case 35: v.Byte("PanoramaHAuto", &SavedPanoramaFlags[pfHAuto], 0); break;
    case 36: v.Number("PanoramaHSpeed", &PanoramaHSpeed, 0); break;
    case 37: v.Byte("PanoramaVAuto", &SavedPanoramaFlags[pfVAuto], 0); break;
    case 38: v.Number("PanoramaVSpeed", &PanoramaVSpeed, 0); break;
    default: break;
  }
}

void TKelgMap::BeforeSave() {
  // The 64-bit scroll is narrowed to the 32 bits the save holds.
  SavedScrollX = static_cast<std::int32_t>(ScrollX);
  SavedScrollY = static_cast<std::int32_t>(ScrollY);
  SavedPanoramaFlags = {PanoramaHScroll, PanoramaVScroll, PanoramaHAuto, PanoramaVAuto};
}

void TKelgMap::LoadFromStream(TStreamReader& stream) {
  // The events EnterMap made survive Clear so the saved list can update them by key; BeforeSave
  // then fills the mirrors with cleared values, which stand for fields the save leaves out.
  std::vector<std::unique_ptr<TKelgCharacter>> events = std::move(Events);
  Clear();
  Events = std::move(events);
  BeforeSave();
  ReadChunks(stream);
  AfterLoad();
}

void TKelgMap::AfterLoad() {
  PanoramaHScroll = SavedPanoramaFlags[pfHScroll] != 0;
  PanoramaVScroll = SavedPanoramaFlags[pfVScroll] != 0;
  PanoramaHAuto = SavedPanoramaFlags[pfHAuto] != 0;
  PanoramaVAuto = SavedPanoramaFlags[pfVAuto] != 0;
  PanoramaHSpeed = std::clamp(PanoramaHSpeed, -8, 8);
  PanoramaVSpeed = std::clamp(PanoramaVSpeed, -8, 8);
  // Substitution entries are capped at 143 so they stay within the 144 plain tiles.
  for (auto* table : {&LowerSubst, &UpperSubst})
    for (std::uint8_t& entry : *table) entry = std::min<std::uint8_t>(entry, 143);
  // A chip set the database lacks keeps the map file's.
  if (ChipSetId != 0 && (Program().DataBase == nullptr || Program().DataBase->KelChipSet.Find(ChipSetId) == nullptr))
    ChipSetId = 0;
  // Also run for 0, which refreshes the record and graphic from the map file's chip set.
  SetChipSet(ChipSetId);
  // Through the setters: the scroll stays where the map allows it.
  SetScrollX(SavedScrollX);
  SetScrollY(SavedScrollY);
}
