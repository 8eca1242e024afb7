#pragma once
// Common events at run time: one entry per database common event, each with
// its own interpreter for a parallel script on its switch.

#include <memory>
#include <vector>

#include "data/Catalog.h"

class TKelCommonEventItem;
class TKelDataBase;
class TKelEventScriptList;
class TKelgRegularScripter;
class TKelgSystem;
struct TKelScriptServices;

inline constexpr int kCommonTriggerAutoStart = 3;
inline constexpr int kCommonTriggerParallel = 4;

// Keyed by the common event's id.
class TKelgCommonEventItem : public TCatalogItem {
public:
  // The services are the list's: nil until the game's interpreters exist.
  TKelgCommonEventItem(const TKelCommonEventItem& source, const TKelScriptServices* const& services);
  ~TKelgCommonEventItem() override;

  void DescribeField(int id, TCatalogVarData& v, bool loading) override;

  // A parallel script runs while its switch (if any) is on.
  void Update(const TKelgSystem& system, const TKelScriptServices* services);
  bool WantsAutoStart(const TKelgSystem& system) const;
  // Made when first needed; nil before the game's interpreters exist.
  TKelgRegularScripter* EnsureInterpreter();

  const TKelCommonEventItem& Source;
  std::unique_ptr<TKelgRegularScripter> Interpreter;

private:
  bool SwitchHolds(const TKelgSystem& system) const;
  const TKelScriptServices* const& Services;
};

class TKelgCommonEvent {
public:
  // One entry per database common event, in database order.
  void Reset(const TKelDataBase& dataBase);
  int Count() const { return static_cast<int>(Items.size()); }
  // "Invalid Common Event" for an index outside the list.
  TKelgCommonEventItem& ItemAt(int index);
  void Update(const TKelgSystem& system, const TKelScriptServices* services);
  // The script of the first common event that wants to start; nil for none.
  const TKelEventScriptList* AutoStartScript(const TKelgSystem& system) const;

  // The entries as a save's keyed list; entries the database lacks are passed over.
  void LoadFromStream(TStreamReader& stream);
  void SaveToStream(TStreamWriter& stream);

  // What the entries' interpreters are made with.
  const TKelScriptServices* Services = nullptr;

private:
  std::vector<std::unique_ptr<TKelgCommonEventItem>> Items;
};
