#pragma once
namespace corvel {

// Opens the record in Platform::dataDir(), chooses language and area from the device country
// and applies the operations client's stored answers. Call once after the command line is read.
// chooseLanguage: pick the language and market here (the UI hub does it when it is built).
void StartPlayerRecord(bool chooseLanguage = true);

}  // namespace corvel
