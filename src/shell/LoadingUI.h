#pragma once
// The loading screen: version and platform statement, leaf particles and a 2 s progress bar;
// at the end the game panel slides into place and the screen fades out. isClose turns true
// once it has fully faded, which gates what must wait for the game to be visible.
#include <string>

#include "engine/GameObject.h"
#include "util/Node.h"

namespace corvel {

class LoadingUI : public Screen {
  public:
    static constexpr const char* kTypeName = "LoadingUI";
    static constexpr float kProgressSeconds = 2.f;
    static constexpr float kPartsFadeSeconds = 0.2f;  // bar, statement and version at hiding

    ObjectRef nodeProgress;  // the bar (a Node over a filled image)
    ObjectRef nodeLogo;      // the logo's node; its opacity fades out
    ObjectRef version;       // Text
    ObjectRef statement;     // Text
    ObjectRef gamePlay;      // the game panel, moved to (0, 0) when loading ends
    ObjectRef psLeaf;        // ParticleSystem
    ObjectRef logo;          // the logo image
    bool isClose = false;

    // "PlatformDesc" with the product name and the store's platform filled in.
    static std::string StatementText();
    static constexpr const char* kPlatform = "Google";

  protected:
    Step CreateStep() override;
    bool CustomShow() override;
    bool CustomHide() override;

  private:
    void setLogoOpacity(float alpha);
    Node* logoNode();
};

}  // namespace corvel
