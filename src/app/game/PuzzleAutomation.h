#pragma once
// Automation ops of the play screen:
//   {"op":"state"} -> {"ok":true,"state":"Play","score":…,"best":…,"board":"<100 chars>","tray":[…],
//                      "rotateCount":[…],"placeCount":…,"revived":…,"eliminating":…}
//   {"op":"place","slot":k,"row":r,"col":c} -> {"ok":true,"placed":true|false,…state}
//   {"op":"focus","focused":false|true}      -> {"ok":true,…state}
//   {"op":"back"}                            -> {"ok":true,"top":"<top screen>",…state}

namespace corvel {

void RegisterPuzzleAutomation();

}  // namespace corvel
