#pragma once
// The shop.

#include <cstdint>
#include <functional>
#include <vector>

#include "shell/LS_Scene.h"

// What the shop offers.
enum TKelShopKind : std::uint8_t { skBuyAndSell, skBuyOnly, skSellOnly };
// What the shop writes into its caller's branch slot.
enum TKelShopResult : std::uint8_t { srDealt, srNothing };

class TKelShopScene : public TKelScene {
public:
  explicit TKelShopScene(TKelProgram& program) : TKelScene(program) { Reset(); }
  // Until the shop's screen is built it closes at once: nothing bought.
  void Update() override {
    if (ResultSlot) ResultSlot(srNothing);
    ResultSlot = nullptr;
    SwitchTo(scField);
  }
  void Draw() override { BackBuffer().FillRect({0, 0, 320, 240}, {0, 0, 0}); }

  // Inputs, filled by the shop command.
  int ShopKind = skBuyAndSell;
  int MessageSet = 0;
  // Receives srDealt or srNothing; nil: nobody asks.
  std::function<void(int)> ResultSlot;
  std::vector<std::int32_t> Goods;
};
