#pragma once
// Automation ops of the ad network, analytics and attribution:
//   {"op":"ads","rewarded":"fill|nofill|showfail","interstitial":"fill|nofill|showfail",
//    "banner":"fill|nofill","rv_revenue":0.02|null,"iv_revenue":0.02|null,"load_seconds":1}
//        (any subset)                                  -> {"ok":true,"settings":{...}}
//   {"op":"ad_close","completed":true}                 -> {"ok":true,"format":"rewarded_video"}
//                                                         ({"ok":false,...} when no ad is shown)
//   {"op":"ad_state"}                                  -> what is loaded and shown
//   {"op":"events","since":0}                          -> {"ok":true,"events":[...],"next":M}
//   {"op":"user_properties"}                           -> {"ok":true,"properties":{...}}
//   {"op":"attribution_events"}                        -> {"ok":true,"events":[{"name":..,"values":{..}}]}
// A revenue set here is exact (no spread), so equal revenues can be arranged.

namespace corvel {

void RegisterAdsAutomation();

}  // namespace corvel
