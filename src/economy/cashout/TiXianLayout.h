#pragma once
// The cash-out screens in the 1080 x 1920 reference layout: the cash-out screen template (one per
// market layout, kept inactive for the UI hub to copy), the coin cash-out screen and the quick
// cash-out hint.
namespace corvel {

class GameObject;
class KuaiSuTiXianTips;
class TiXianCoinUI;

class TiXianLayout {
  public:
    static constexpr int kTierButtons = 5;
    // php: the layout asking for a GCash number, without the voucher tabs.
    static GameObject* BuildTiXianSystemTemplate(GameObject& parent, bool php);
    static TiXianCoinUI* BuildTiXianCoinUI(GameObject& parent);
    static KuaiSuTiXianTips* BuildKuaiSuTiXianTips(GameObject& parent);
    // Banknote pictures ("note", "cashIcon") below root in the market's currency.
    static void ApplyAreaArt(GameObject& root);
};

}  // namespace corvel
