/*
 * Loads and saves a keyed list whose records belong to other owners, reached through two
 * callbacks: RecordFor on load and Records on save. Entries that no record takes are read through
 * and dropped by SkipRecord.
 */
#include "data/CatalogView.h"

namespace {

// Has no fields of its own, so loading consumes a record's data and keeps nothing.
class TSkippedRecord final : public TCatalogBaseItem {
 public:
  void DescribeField(int, TCatalogVarData&, bool) override {}
};

}  // namespace

void SkipRecord(TStreamReader& stream) {
  TSkippedRecord record;
  record.LoadFromStream(stream);
}

void TCatalogView::LoadFromStream(TStreamReader& stream) {
  const std::size_t countAt = stream.Position();
  // The bound allows at most one entry per two remaining bytes; for example, 10 bytes left permits
  // a count of at most 5.
  const std::int32_t count = ReadBerNumber(stream);
  // Every entry takes at least a key byte and a terminator byte.
  if (count < 0 || static_cast<std::size_t>(count) > stream.Remaining() / 2)
    stream.FailAt("list count " + std::to_string(count) + " exceeds the " + std::to_string(stream.Remaining()) +
                      " bytes that remain",
                  countAt);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t key = ReadBerNumber(stream);
    // Without a RecordFor callback, every entry is skipped.
    TCatalogBaseItem* record = RecordFor ? RecordFor(key) : nullptr;
    if (record != nullptr) record->LoadFromStream(stream);
    else SkipRecord(stream);
  }
}

void TCatalogView::SaveToStream(TStreamWriter& stream) {
  // Without a Records callback, only a count of 0 is written.
  const TRecords records = Records ? Records() : TRecords{};
  WriteBerNumber(stream, static_cast<std::int32_t>(records.size()));
  for (const auto& [key, record] : records) {
    WriteBerNumber(stream, key);
    record->SaveToStream(stream);
  }
}

std::unique_ptr<TCatalogItem> TCatalogView::CreateItem(std::int32_t) const { return nullptr; }
