#pragma once
// Game text (CP932 bytes) for the state dump: UTF-8, or {"bytes": hex} when
// the bytes do not convert, so nothing is lost.

#include <string_view>

#include <nlohmann/json.hpp>

nlohmann::json StateText(std::string_view bytes);

class TCatalogBaseItem;

// Every plain field of a record (numbers, bytes, reals, text) under its field
// name, so that the dump shows what a save holds by the same names. Members
// already in `out` are kept: the hand-written ones say it better.
void AddRecordFields(const TCatalogBaseItem& record, nlohmann::json& out);
