/*
 * Converts catalog records, lists and whole data files to and from JSON, walking each record's
 * DescribeField table. FileToJson picks the file kind by PeekMagic and loads it. RecordToJson and
 * ListToJson then visit field ids in order, FieldToJson dispatches on the field kind, and
 * BlockToJson turns scripts, move routes and fixed-width number runs into arrays. Every FromJson
 * method mirrors its ToJson partner, rejects members it cannot place, and reports through
 * EJsonError with a path such as "Maps.3" built up in `where`. FormatJson prints the result
 * compactly, and ParseJsonDocument bounds nesting before nlohmann parses the text.
 */
#include "JsonCodec.h"

#include <cstring>
#include <limits>

#include "data/LD_DataBase.h"
#include "data/LD_EventScript.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MoveRoute.h"

namespace {

// Tells RecordToJson which fields it may leave out when WriteDefaults_ is off. A string is a
// default only when its field sets EmptyIsDefault and it is empty. Fixed, buffer, list and record
// fields never count as default, so they are always written.
bool HoldsDefault(const TCatalogVarData& v) {
  switch (v.Kind) {
    case fkNumber: return *static_cast<const std::int32_t*>(v.Data) == v.DefaultNumber;
    case fkByte: return *static_cast<const std::uint8_t*>(v.Data) == v.DefaultByte;
    case fkReal: return *static_cast<const double*>(v.Data) == v.DefaultReal;
    case fkString: return v.EmptyIsDefault && static_cast<const std::string*>(v.Data)->empty();
    default: return false;
  }
}

// BlockToJson returns for Script and Route before asking for a width, so only the number elements
// reach this; U8 and any other element read as one byte.
std::size_t ElementSize(TCatalogElement element) {
  switch (element) {
    case TCatalogElement::U16: return 2;
    case TCatalogElement::I32: return 4;
    default: return 1;
  }
}

// The message is "where: problem", for example "Order: expected an array"; being [[noreturn]] lets
// callers skip a return after it.
[[noreturn]] void Fail(const std::string& where, const std::string& problem) { throw EJsonError(where + ": " + problem); }

// Floats such as 1.0 are refused, since nlohmann keeps them as floating numbers. An unsigned value
// above INT64_MAX is clamped to INT64_MAX so it fails the range test instead of wrapping to a
// negative number that might pass it.
std::int64_t Integer(const TJson& json, const std::string& where, std::int64_t low, std::int64_t high) {
  if (!json.is_number_integer()) Fail(where, "expected a whole number");
  std::int64_t value = json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                           ? INT64_MAX
                           : json.get<std::int64_t>();
  if (value < low || value > high)
    Fail(where, std::to_string(value) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  return value;
}

std::int32_t Int32(const TJson& json, const std::string& where) {
  return static_cast<std::int32_t>(Integer(json, where, INT32_MIN, INT32_MAX));
}

// The whole key must be consumed: "12" gives 12, "12a" stops at used 2 of 3 and fails. An
// out-of-range "99999999999" either makes stoll throw, resetting used to 0, or fails the int32
// bounds; both give the same error.
std::int32_t KeyOf(const std::string& text, const std::string& where) {
  std::size_t used = 0;
  long long key = 0;
  try {
    key = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || key < INT32_MIN || key > INT32_MAX) Fail(where, "\"" + text + "\" is not an id");
  return static_cast<std::int32_t>(key);
}

// Looks up a required member; returns a reference into json, so json must outlive its use.
const TJson& Member(const TJson& json, const char* name, const std::string& where) {
  auto it = json.find(name);
  if (it == json.end()) Fail(where, std::string("missing \"") + name + "\"");
  return *it;
}

}  // namespace

// Text the codec converts to UTF-8 becomes a JSON string. Any other bytes are kept as {"bytes":
// hex}, so text the encoding cannot express still reaches JSON and TextFromJson reads it back.
TJson TJsonCodec::TextToJson(const std::string& bytes) const {
  if (auto text = Text_.ToUtf8(bytes)) return *text;
  return TJson{{"bytes", ToHex(bytes.data(), bytes.size())}};
}

// Accepts exactly the two shapes TextToJson writes. An object form must have "bytes" as its only
// member, so {"bytes": …, "x": 1} is refused.
std::string TJsonCodec::TextFromJson(const TJson& json, const std::string& where) const {
  if (json.is_string()) {
    auto bytes = Text_.FromUtf8(json.get<std::string>());
    if (!bytes) Fail(where, "text does not convert to " + Text_.Encoding());
    return *bytes;
  }
  if (json.is_object() && json.size() == 1 && json.contains("bytes") && json["bytes"].is_string()) {
    auto bytes = FromHex(json["bytes"].get<std::string>());
    if (!bytes) Fail(where, "\"bytes\" is not hex");
    return *bytes;
  }
  Fail(where, "expected a string or {\"bytes\": hex}");
}

// Produces three shapes. A Script block becomes one object per event line with code, indent, text
// and params. A Route block becomes one object per command holding Code and only the members that
// code uses. Any other element becomes an array of numbers of its width, read in host byte order
// through memcpy.
TJson TJsonCodec::BlockToJson(const std::uint8_t* data, std::size_t size, TCatalogElement element) const {
  if (element == TCatalogElement::Script) {
    TKelEventScriptList lines;
    TStreamReader reader({data, size}, "(script)");
    lines.LoadFromStream(reader);
    TJson json = TJson::array();
    for (const auto& line : lines.Lines())
      json.push_back({{"code", line.Code}, {"indent", line.Indent}, {"text", TextToJson(line.Text)}, {"params", line.Params}});
    return json;
  }
  if (element == TCatalogElement::Route) {
    TStreamReader reader({data, size}, "(route)");
    TJson json = TJson::array();
    for (const auto& item : DecodeMoveRoute(reader)) {
      TJson command = {{"Code", item.Code}};
      switch (item.Code) {
        case mcSwitchOn:
        case mcSwitchOff: command["SwitchId"] = item.SwitchId; break;
        case mcChangeGraphic:
          command["GraphicName"] = TextToJson(item.GraphicName);
          command["GraphicIndex"] = item.GraphicIndex;
          break;
        case mcPlaySound:
          command["SoundName"] = TextToJson(item.SoundName);
          command["SoundVolume"] = item.SoundVolume;
          command["SoundTempo"] = item.SoundTempo;
          command["SoundBalance"] = item.SoundBalance;
          break;
        default: break;
      }
      json.push_back(command);
    }
    return json;
  }
  std::size_t width = ElementSize(element);
  // A block that does not divide into whole elements stays raw: 6 bytes read as I32 leave 6 % 4 =
  // 2, so the block becomes {"bytes": hex} and BlockFromJson takes it back unchanged.
  if (size % width != 0) return TJson{{"bytes", ToHex(data, size)}};
  TJson json = TJson::array();
  for (std::size_t at = 0; at < size; at += width) {
    if (element == TCatalogElement::U16) {
      std::uint16_t value;
      std::memcpy(&value, data + at, 2);
      json.push_back(value);
    } else if (element == TCatalogElement::I32) {
      std::int32_t value;
      std::memcpy(&value, data + at, 4);
      json.push_back(value);
    } else {
      json.push_back(data[at]);
    }
  }
  return json;
}

// The reverse of BlockToJson. An object is read as {"bytes": hex}, so a raw block of any element
// round-trips. Scripts and routes are rebuilt as item lists and re-encoded by their own writers;
// number arrays are range-checked per element and packed in host byte order, matching the memcpy
// reads.
std::string TJsonCodec::BlockFromJson(const TJson& json, TCatalogElement element, const std::string& where) const {
  if (json.is_object()) return TextFromJson(json, where);  // {"bytes": hex}
  if (!json.is_array()) Fail(where, "expected an array");
  if (element == TCatalogElement::Script) {
    TKelEventScriptList lines;
    for (std::size_t i = 0; i < json.size(); ++i) {
      std::string at = where + "[" + std::to_string(i) + "]";
      const TJson& item = json[i];
      if (!item.is_object()) Fail(at, "expected a script line object");
      auto& line = lines.AddLine();
      line.Code = Int32(Member(item, "code", at), at + ".code");
      line.Indent = Int32(Member(item, "indent", at), at + ".indent");
      line.Text = TextFromJson(Member(item, "text", at), at + ".text");
      const TJson& params = Member(item, "params", at);
      if (!params.is_array()) Fail(at + ".params", "expected an array");
      for (const auto& param : params) line.Params.push_back(Int32(param, at + ".params"));
      // The size test runs after the four lookups, so a missing member is named first and only
      // extra members reach this message.
      if (item.size() != 4) Fail(at, "a script line has exactly code, indent, text and params");
    }
    TStreamWriter writer;
    lines.SaveToStream(writer);
    return {writer.Bytes().begin(), writer.Bytes().end()};
  }
  if (element == TCatalogElement::Route) {
    std::vector<TKelMoveRouteItem> commands;
    for (std::size_t i = 0; i < json.size(); ++i) {
      std::string at = where + "[" + std::to_string(i) + "]";
      const TJson& item = json[i];
      if (!item.is_object()) Fail(at, "expected a route command object");
      TKelMoveRouteItem& command = commands.emplace_back();
      command.Code = Int32(Member(item, "Code", at), at + ".Code");
      // Counts Code plus the members this code takes. An unknown code takes only Code, so {"Code":
      // 99, "SwitchId": 1} fails with 2 members where 1 is allowed.
      std::size_t members = 1;
      switch (command.Code) {
        case mcSwitchOn:
        case mcSwitchOff:
          command.SwitchId = Int32(Member(item, "SwitchId", at), at);
          members = 2;
          break;
        case mcChangeGraphic:
          command.GraphicName = TextFromJson(Member(item, "GraphicName", at), at + ".GraphicName");
          command.GraphicIndex = Int32(Member(item, "GraphicIndex", at), at);
          members = 3;
          break;
        case mcPlaySound:
          command.SoundName = TextFromJson(Member(item, "SoundName", at), at + ".SoundName");
          command.SoundVolume = Int32(Member(item, "SoundVolume", at), at);
          command.SoundTempo = Int32(Member(item, "SoundTempo", at), at);
          command.SoundBalance = Int32(Member(item, "SoundBalance", at), at);
          members = 5;
          break;
        default: break;
      }
      if (item.size() != members) Fail(at, "members that this command code does not take");
    }
    TStreamWriter writer;
    EncodeMoveRoute(writer, commands);
    return {writer.Bytes().begin(), writer.Bytes().end()};
  }
  std::string bytes;
  for (std::size_t i = 0; i < json.size(); ++i) {
    std::string at = where + "[" + std::to_string(i) + "]";
    if (element == TCatalogElement::U16) {
      // Each width has its own range: U16 takes 0..65535, I32 any int32, and other elements
      // 0..255.
      auto value = static_cast<std::uint16_t>(Integer(json[i], at, 0, 65535));
      bytes.append(reinterpret_cast<const char*>(&value), 2);
    } else if (element == TCatalogElement::I32) {
      auto value = Int32(json[i], at);
      bytes.append(reinterpret_cast<const char*>(&value), 4);
    } else {
      bytes.push_back(static_cast<char>(Integer(json[i], at, 0, 255)));
    }
  }
  return bytes;
}

// A one-byte U8 fixed field becomes a bare number rather than a one-item array; FieldFromJson
// accepts both shapes. Lists and records recurse through ListToJson and RecordToJson. fkNone
// yields null, though RecordToJson skips such fields before calling this.
TJson TJsonCodec::FieldToJson(const TCatalogVarData& v) const {
  switch (v.Kind) {
    case fkNumber: return *static_cast<const std::int32_t*>(v.Data);
    case fkByte: return *static_cast<const std::uint8_t*>(v.Data);
    case fkReal: return *static_cast<const double*>(v.Data);
    case fkString: return TextToJson(*static_cast<const std::string*>(v.Data));
    case fkFixed:
      if (v.Size == 1 && v.Element == TCatalogElement::U8) return *static_cast<const std::uint8_t*>(v.Data);
      return BlockToJson(static_cast<const std::uint8_t*>(v.Data), static_cast<std::size_t>(v.Size), v.Element);
    case fkBuffer: {
      auto buffer = static_cast<const std::vector<std::uint8_t>*>(v.Data);
      return BlockToJson(buffer->data(), buffer->size(), v.Element);
    }
    case fkList: return ListToJson(*static_cast<TCatalog*>(v.Data));
    case fkRecord: return RecordToJson(*static_cast<TCatalogBaseItem*>(v.Data));
    case fkNone: break;
  }
  return nullptr;
}

// Writes through v.Data, so the TCatalogVarData must come from DescribeField with the record still
// alive. Integer kinds go through Integer's range checks, and fkReal accepts integers as well as
// floats.
void TJsonCodec::FieldFromJson(const TCatalogVarData& v, const TJson& json, const std::string& where) const {
  switch (v.Kind) {
    case fkNumber: *static_cast<std::int32_t*>(v.Data) = Int32(json, where); break;
    case fkByte: *static_cast<std::uint8_t*>(v.Data) = static_cast<std::uint8_t>(Integer(json, where, 0, 255)); break;
    case fkReal:
      if (!json.is_number()) Fail(where, "expected a number");
      *static_cast<double*>(v.Data) = json.get<double>();
      break;
    case fkString: *static_cast<std::string*>(v.Data) = TextFromJson(json, where); break;
    case fkFixed: {
      std::string bytes = v.Size == 1 && v.Element == TCatalogElement::U8 && json.is_number()
                              ? std::string(1, static_cast<char>(Integer(json, where, 0, 255)))
                              : BlockFromJson(json, v.Element, where);
      // A fixed field must be filled exactly. A 4-byte U16 field given [1, 2, 3] packs 6 bytes and
      // fails with "holds 6 bytes where the field has 4"; buffers take any length.
      if (bytes.size() != static_cast<std::size_t>(v.Size))
        Fail(where, "holds " + std::to_string(bytes.size()) + " bytes where the field has " + std::to_string(v.Size));
      std::memcpy(v.Data, bytes.data(), bytes.size());
      break;
    }
    case fkBuffer: {
      std::string bytes = BlockFromJson(json, v.Element, where);
      static_cast<std::vector<std::uint8_t>*>(v.Data)->assign(bytes.begin(), bytes.end());
      break;
    }
    case fkList: ListFromJson(*static_cast<TCatalog*>(v.Data), json, where); break;
    case fkRecord: RecordFromJson(*static_cast<TCatalogBaseItem*>(v.Data), json, where); break;
    case fkNone: break;
  }
}

// BeforeSave runs before the walk, so the fields read are those the record has after it. Ids
// 1..kMaxFieldId are visited in order, and the ordered JSON keeps that order. Absent and Derived
// fields are always skipped, and defaults are skipped unless WriteDefaults_ is on. Chunks the
// field table does not describe go under "unknown" as id-to-hex.
TJson TJsonCodec::RecordToJson(TCatalogBaseItem& record) const {
  record.BeforeSave();
  TJson json = TJson::object();
  TCatalogVarData v;
  for (int id = 1; id <= kMaxFieldId; ++id) {
    v.Reset();
    record.DescribeField(id, v, false);
    if (v.Kind == fkNone || v.Derived || (!WriteDefaults_ && HoldsDefault(v))) continue;
    json[v.Name] = FieldToJson(v);
  }
  if (!record.UnknownChunks.empty()) {
    TJson unknown = TJson::object();
    for (const auto& [id, bytes] : record.UnknownChunks) unknown[std::to_string(id)] = ToHex(bytes.data(), bytes.size());
    json["unknown"] = unknown;
  }
  return json;
}

void TJsonCodec::RecordFromJson(TCatalogBaseItem& record, const TJson& json, const std::string& where) const {
  if (!json.is_object()) Fail(where, "expected an object");
  // Clear comes first, so any field the JSON leaves out keeps what Clear gives it; this matches
  // RecordToJson dropping default values.
  record.Clear();
  std::size_t used = 0;
  TCatalogVarData v;
  for (int id = 1; id <= kMaxFieldId; ++id) {
    v.Reset();
    record.DescribeField(id, v, true);
    if (v.Kind == fkNone || v.Derived) continue;
    auto it = json.find(v.Name);
    if (it == json.end()) continue;
    FieldFromJson(v, *it, where + "." + v.Name);
    ++used;
  }
  if (auto it = json.find("unknown"); it != json.end()) {
    if (!it->is_object()) Fail(where + ".unknown", "expected an object of hex chunks");
    for (const auto& [key, hex] : it->items()) {
      std::int32_t id = KeyOf(key, where + ".unknown");
      v.Reset();
      if (id >= 1 && id <= kMaxFieldId) record.DescribeField(id, v, true);
      // A chunk id must be nonzero and describe no field, so an "unknown" entry can never
      // overwrite a named field.
      if (id == 0 || v.Kind != fkNone) Fail(where + ".unknown", "chunk " + key + " is not unknown");
      auto bytes = hex.is_string() ? FromHex(hex.get<std::string>()) : std::nullopt;
      if (!bytes) Fail(where + ".unknown." + key, "expected hex");
      record.UnknownChunks[id].assign(bytes->begin(), bytes->end());
    }
    ++used;
  }
  // Each matched field and "unknown" add one to used, so a count below json.size() means a stray
  // member. The second walk runs only then, to name it: {"A": 1, "Typo": 2} with only A known
  // gives used 1 of 2 and fails on "Typo".
  if (used != json.size()) {
    for (const auto& [name, value] : json.items()) {
      bool known = name == "unknown";
      for (int id = 1; id <= kMaxFieldId && !known; ++id) {
        v.Reset();
        record.DescribeField(id, v, true);
        known = v.Kind != fkNone && !v.Derived && name == v.Name;
      }
      if (!known) Fail(where, "no field is named \"" + name + "\"");
    }
  }
  // AfterLoad runs only after every member has been read and checked; a failure above throws
  // before it.
  record.AfterLoad();
}

// Keys are each item's Key in decimal, in list order, so ListFromJson can read them back through
// KeyOf.
TJson TJsonCodec::ListToJson(TCatalog& list) const {
  TJson json = TJson::object();
  for (int i = 0; i < list.Count(); ++i) {
    TCatalogItem* item = list.ItemAt(i);
    json[std::to_string(item->Key)] = RecordToJson(*item);
  }
  return json;
}

// Clear empties the list before any key is read, so a failure part way leaves it holding only the
// records read so far. Each key passes through KeyOf, so a non-numeric key fails before its record
// is read.
void TJsonCodec::ListFromJson(TCatalog& list, const TJson& json, const std::string& where) const {
  if (!json.is_object()) Fail(where, "expected an object keyed by id");
  list.Clear();
  for (const auto& [key, value] : json.items()) {
    std::int32_t id = KeyOf(key, where);
    RecordFromJson(list.Get(id), value, where + "." + key);
  }
}

// A leading string that cannot be read gives an empty magic instead of an error. The empty magic
// then matches no file kind, and FileToJson reports the file as unknown.
std::string PeekMagic(const std::vector<std::uint8_t>& bytes) {
  TStreamReader reader(bytes, "");
  std::string magic;
  try {
    ReadBerString(reader, magic);
  } catch (const EKelDataError&) {
    return {};
  }
  return magic;
}

// "magic" is written first. A database gives one member per table name, holding a list or a single
// record, plus "unknown" chunks. A map tree gives Maps, Order, SelectedMap, StartPosition and an
// optional "trailing" hex. A map's record members are lifted to the top level beside "magic".
TJson TJsonCodec::FileToJson(const std::vector<std::uint8_t>& bytes, const std::string& fileName) const {
  std::string magic = PeekMagic(bytes);
  TJson json = {{"magic", magic}};
  if (magic == kDataBaseMagic) {
    TKelDataBase database;
    database.LoadFromBytes(bytes, fileName);
    for (auto& table : database.Tables())
      json[table.Name] = table.List != nullptr ? ListToJson(*table.List) : RecordToJson(*table.Record);
    if (!database.UnknownChunks.empty()) {
      TJson unknown = TJson::object();
      for (const auto& [id, chunk] : database.UnknownChunks) unknown[std::to_string(id)] = ToHex(chunk.data(), chunk.size());
      json["unknown"] = unknown;
    }
  } else if (magic == kMapTreeMagic) {
    TKelMapTree tree;
    tree.LoadFromBytes(bytes, fileName);
    json["Maps"] = ListToJson(tree);
    json["Order"] = tree.Order;
    json["SelectedMap"] = tree.SelectedMap;
    json["StartPosition"] = RecordToJson(tree.StartPosition);
    if (!tree.Trailing.empty()) json["trailing"] = ToHex(tree.Trailing.data(), tree.Trailing.size());
  } else if (magic == kMapMagic) {
    TKelMap map;
    map.LoadFromBytes(bytes, fileName);
    TJson record = RecordToJson(map);
    for (auto& [name, value] : record.items()) json[name] = value;
  } else {
    throw EKelDataError(fileName + ": " + kStreamReadError + " (not a database, map tree or map file) at byte 0");
  }
  return json;
}

// A "magic" that is not a string becomes empty and falls through to the final Fail.
std::vector<std::uint8_t> TJsonCodec::FileFromJson(const TJson& json) const {
  if (!json.is_object()) Fail("(top)", "expected an object");
  const TJson& magicJson = Member(json, "magic", "(top)");
  std::string magic = magicJson.is_string() ? magicJson.get<std::string>() : "";
  if (magic == kDataBaseMagic) {
    TKelDataBase database;
    // Starts at 1 to count "magic". Every other member must be a table name or "unknown", or the
    // size test below fails.
    std::size_t used = 1;
    for (auto& table : database.Tables()) {
      auto it = json.find(table.Name);
      if (it == json.end()) continue;
      if (table.List != nullptr) ListFromJson(*table.List, *it, table.Name);
      else RecordFromJson(*table.Record, *it, table.Name);
      ++used;
    }
    if (auto it = json.find("unknown"); it != json.end()) {
      for (const auto& [key, hex] : it->items()) {
        std::int32_t id = KeyOf(key, "unknown");
        auto bytes = hex.is_string() ? FromHex(hex.get<std::string>()) : std::nullopt;
        // Unknown chunk ids from 11 through 25 are refused, as are values that are not hex
        // strings.
        if (!bytes || (id >= 11 && id <= 25)) Fail("unknown." + key, "expected hex of a table id the game does not know");
        database.UnknownChunks[id].assign(bytes->begin(), bytes->end());
      }
      ++used;
    }
    if (used != json.size()) Fail("(top)", "members that are not tables of the database");
    return database.SaveToBytes();
  }
  if (magic == kMapTreeMagic) {
    TKelMapTree tree;
    ListFromJson(tree, Member(json, "Maps", "(top)"), "Maps");
    const TJson& order = Member(json, "Order", "(top)");
    if (!order.is_array()) Fail("Order", "expected an array");
    for (const auto& id : order) tree.Order.push_back(Int32(id, "Order"));
    tree.SelectedMap = Int32(Member(json, "SelectedMap", "(top)"), "SelectedMap");
    RecordFromJson(tree.StartPosition, Member(json, "StartPosition", "(top)"), "StartPosition");
    // The five required members are magic, Maps, Order, SelectedMap and StartPosition; "trailing"
    // is optional and adds one.
    std::size_t expected = 5;
    if (auto it = json.find("trailing"); it != json.end()) {
      auto bytes = it->is_string() ? FromHex(it->get<std::string>()) : std::nullopt;
      if (!bytes) Fail("trailing", "expected hex");
      tree.Trailing.assign(bytes->begin(), bytes->end());
      ++expected;
    }
    if (json.size() != expected) Fail("(top)", "members that are not part of a map tree");
    return tree.SaveToBytes();
  }
  if (magic == kMapMagic) {
    TKelMap map;
    // A copy without "magic" goes to RecordFromJson, which refuses any other member that is not a
    // map field.
    TJson record = json;
    record.erase("magic");
    RecordFromJson(map, record, "map");
    return map.SaveToBytes();
  }
  Fail("magic", "\"" + magic + "\" is not KelDataBase, KelMapTree or KelMapUnit");
}

namespace {

// Empty arrays count as all numbers, so Format prints them through dump as "[]".
bool AllNumbers(const TJson& json) {
  for (const auto& value : json)
    if (!value.is_number()) return false;
  return true;
}

void Format(std::string& out, const TJson& json, int depth);

// Script lines and route commands: small flat objects, one per line.
bool IsFlat(const TJson& json) {
  if (!json.is_object()) return false;
  for (const auto& value : json)
    if (value.is_structured() && !(value.is_array() && AllNumbers(value)) && !(value.is_object() && value.contains("bytes")))
      return false;
  return true;
}

void Format(std::string& out, const TJson& json, int depth) {
  // Each level indents one space more than its parent: members get pad + " ", and the closing
  // bracket goes back to pad.
  std::string pad(static_cast<std::size_t>(depth), ' ');
  // Objects are kept on one line only when nested, non-empty, of at most 8 members and without
  // "Name". A script line {"code", "indent", "text", "params"} qualifies, while a record holding
  // "Name" stays expanded one member per line.
  if (IsFlat(json) && depth > 0 && !json.empty() && json.size() <= 8 && !json.contains("Name")) {
    out += "{";
    bool first = true;
    for (const auto& [name, value] : json.items()) {
      out += (first ? "" : ", ") + TJson(name).dump() + ": ";
      first = false;
      Format(out, value, depth + 1);
    }
    out += "}";
  } else if (json.is_object() && !json.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [name, value] : json.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad + " " + TJson(name).dump() + ": ";
      Format(out, value, depth + 1);
    }
    out += "\n" + pad + "}";
  } else if (json.is_array() && !json.empty() && !AllNumbers(json)) {
    out += "[\n";
    for (std::size_t i = 0; i < json.size(); ++i) {
      if (i > 0) out += ",\n";
      out += pad + " ";
      Format(out, json[i], depth + 1);
    }
    out += "\n" + pad + "]";
  } else if (json.is_array() && !json.empty()) {
    // Numbers run on one line: layers and curves stay readable.
    out += "[";
    for (std::size_t i = 0; i < json.size(); ++i) out += (i > 0 ? ", " : "") + json[i].dump();
    out += "]";
  } else {
    // Scalars and empty objects or arrays print as nlohmann dumps them, for example "{}" or "[]".
    out += json.dump();
  }
}

}  // namespace

std::string FormatJson(const TJson& json) {
  std::string out;
  Format(out, json, 0);
  // The trailing newline ends the file on a line break.
  return out + "\n";
}

TJson ParseJsonDocument(std::string_view text) {
  // What reads the document further (the codec, the writer, a parser of
  // another version) may recurse: depth is bounded before any of them sees
  // the text, so no document can exhaust the stack.
  int depth = 0;
  bool inString = false;
  // Brackets count only outside strings. A backslash skips the next character, so "a\"[" keeps its
  // bracket inside the string. For example, 101 nested '[' throw at the byte of the 101st. Stray
  // closers may drive depth below zero; the parser then refuses that text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        throw EJsonError("the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                         std::to_string(i));
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  // Parse errors are rethrown as EJsonError, so callers catch one type for depth and syntax
  // failures alike.
  try {
    return TJson::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw EJsonError(e.what());
  }
}
