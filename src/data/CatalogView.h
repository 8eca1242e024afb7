#pragma once
// A keyed list in a file whose records live elsewhere: the run-time map
// events and the common events are kept by their owners, yet saved as the
// codec's keyed lists.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "data/Catalog.h"

class TCatalogView : public TCatalog {
 public:
  using TRecords = std::vector<std::pair<std::int32_t, TCatalogBaseItem*>>;

  // The records to write, in ascending key order.
  std::function<TRecords()> Records;
  // The record that takes the entry read under a key; nil skips the entry.
  std::function<TCatalogBaseItem*(std::int32_t key)> RecordFor;

  void LoadFromStream(TStreamReader& stream) override;
  void SaveToStream(TStreamWriter& stream) override;

 protected:
  // The view never makes items of its own.
  std::unique_ptr<TCatalogItem> CreateItem(std::int32_t key) const override;
};

// Reads one record of any kind and keeps nothing of it: an entry that no
// record takes is passed over by its chunks.
void SkipRecord(TStreamReader& stream);
