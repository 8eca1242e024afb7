/*
 * Common events at run time. Reset builds one entry per database common event, in database order.
 * Update runs, for each entry whose switch holds, a parallel script, and AutoStartScript picks the
 * first entry that wants to start automatically. Saving and loading pass the entries through a
 * keyed catalog view wired to the list for the duration of the call. Every entry reads the list's
 * Services pointer through a reference, so an interpreter can be made only after that pointer is
 * set.
 */
#include "world/LGD_CmnEvent.h"

#include "data/CatalogView.h"
#include "data/LD_DataBase.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_System.h"

TKelgCommonEventItem::TKelgCommonEventItem(const TKelCommonEventItem& source,
                                           const TKelScriptServices* const& services)
    : Source(source), Services(services) {
  SetKey(source.Key);
}

TKelgCommonEventItem::~TKelgCommonEventItem() = default;

void TKelgCommonEventItem::DescribeField(int id, TCatalogVarData& v, bool /*loading*/) {
  if (id != 1) return;
  if (TKelgRegularScripter* interpreter = EnsureInterpreter()) v.Record("Interpreter", interpreter);
}

TKelgRegularScripter* TKelgCommonEventItem::EnsureInterpreter() {
  if (!Interpreter && Services != nullptr) Interpreter = std::make_unique<TKelgRegularScripter>(*Services);
  return Interpreter.get();
}

bool TKelgCommonEventItem::SwitchHolds(const TKelgSystem& system) const {
  // An event without a switch always holds. Otherwise the switch must be nonzero.
  return Source.HasSwitch == 0 || system.Switch(Source.SwitchId) != 0;
}

void TKelgCommonEventItem::Update(const TKelgSystem& system, const TKelScriptServices* services) {
  if (!SwitchHolds(system) || Source.Trigger != kCommonTriggerParallel || services == nullptr) return;
  if (!Interpreter) Interpreter = std::make_unique<TKelgRegularScripter>(*services);
  // A parallel script that has finished starts over on the next update, tagged with this event's
  // key.
  if (!Interpreter->IsRunning()) Interpreter->StartScript(0, Source.Lines).CommonEventId = Source.Key;
  Interpreter->UpdateParallel();
}

bool TKelgCommonEventItem::WantsAutoStart(const TKelgSystem& system) const {
  // A script of one line or none does not count as wanting to start.
  return SwitchHolds(system) && Source.Trigger == kCommonTriggerAutoStart && Source.Lines.Count() > 1;
}

void TKelgCommonEvent::Reset(const TKelDataBase& dataBase) {
  // Clearing the list destroys every existing interpreter and any script it was running.
  Items.clear();
  const TKelCommonEvent& table = dataBase.KelCommonEvent;
  for (int i = 0; i < table.Count(); ++i)
    Items.push_back(std::make_unique<TKelgCommonEventItem>(*table.ItemAt(i), Services));
}

TKelgCommonEventItem& TKelgCommonEvent::ItemAt(int index) {
  if (index < 0 || index >= Count()) throw EKelInvalid("Invalid Common Event");
  return *Items[index];
}

void TKelgCommonEvent::Update(const TKelgSystem& system, const TKelScriptServices* services) {
  for (auto& item : Items) item->Update(system, services);
}

const TKelEventScriptList* TKelgCommonEvent::AutoStartScript(const TKelgSystem& system) const {
  // Returns the first qualifying event in database order; later events wait.
  for (const auto& item : Items)
    if (item->WantsAutoStart(system)) return &item->Source.Lines;
  return nullptr;
}

namespace {

void Connect(TCatalogView& list, std::vector<std::unique_ptr<TKelgCommonEventItem>>& items) {
  // Both lambdas capture items by reference. The view lives only within the load or save call, so
  // the reference stays valid.
  list.Records = [&items] {
    TCatalogView::TRecords records;
    for (const auto& item : items) records.emplace_back(item->Key, item.get());
    return records;
  };
  // Returns nullptr for a key no entry has.
  list.RecordFor = [&items](std::int32_t key) -> TCatalogBaseItem* {
    for (const auto& item : items)
      if (item->Key == key) return item.get();
    return nullptr;
  };
}

}  // namespace

void TKelgCommonEvent::LoadFromStream(TStreamReader& stream) {
  TCatalogView list;
  Connect(list, Items);
  list.LoadFromStream(stream);
}

void TKelgCommonEvent::SaveToStream(TStreamWriter& stream) {
  TCatalogView list;
  Connect(list, Items);
  list.SaveToStream(stream);
}
