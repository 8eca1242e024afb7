#include "shell/StateText.h"

#include "data/Catalog.h"
#include "shell/Assets.h"
#include "data/CodePage.h"

nlohmann::json StateText(std::string_view bytes) {
  if (auto text = GameTextToUtf8(bytes)) return *text;
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return {{"bytes", hex}};
}

void AddRecordFields(const TCatalogBaseItem& record, nlohmann::json& out) {
  // Describing a field only hands out pointers to the record's members; the
  // counts a save writes are brought up to date first, as saving does.
  auto& described = const_cast<TCatalogBaseItem&>(record);
  described.BeforeSave();
  TCatalogVarData v;
  for (int id = 1; id <= kMaxFieldId; ++id) {
    v.Reset();
    described.DescribeField(id, v, false);
    if (v.Kind == fkNone || v.Derived || *v.Name == '\0' || out.contains(v.Name)) continue;
    switch (v.Kind) {
      case fkNumber: out[v.Name] = *static_cast<const std::int32_t*>(v.Data); break;
      case fkByte: out[v.Name] = *static_cast<const std::uint8_t*>(v.Data); break;
      case fkReal: out[v.Name] = *static_cast<const double*>(v.Data); break;
      case fkString: out[v.Name] = StateText(*static_cast<const std::string*>(v.Data)); break;
      case fkFixed:
        if (v.Size == 1) out[v.Name] = *static_cast<const std::uint8_t*>(v.Data);
        break;
      default: break;  // blocks, lists and records have their own members
    }
  }
}
