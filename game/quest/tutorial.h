#pragma once
// The first-run tutorial on the tutorial panel: shows the controls one step at a time, each with a
// pointing hand and a text naming it for the device in use (keys and mouse, or touch), and, when
// finished or skipped, marks the tutorial done and reloads the gameplay scene through "Loading".

#include <string>
#include <vector>

#include "engine/core/reflect.h"

#include "engine/core/component.h"
#include "engine/input/input_system.h"

namespace tf::game {

/// One tutorial step.
struct BtnsInfo {
  ObjectRef Obj;           // the control being introduced; once shown it stays shown
  ObjectRef animatedHand;  // a pointing hand
  ObjectRef infoTxt;       // the step's text object
  std::string info;        // the text with the keyboard and mouse binding; "{Bind.Attack}" names
                           // the input the player has that action on
  std::string touchInfo;   // the text with the touch control, while touch is in use (else `info`)
  std::string padInfo;     // the text with the controller's buttons, while one is in use (else
                           // `info`); "{Bind.Attack.Pad}" names the button the player chose
  static void Describe(RecordBuilder<BtnsInfo>& b);
};

class Tutorial : public Component {
  TF_COMPONENT(Tutorial, Component)
 public:
  std::vector<BtnsInfo> ins = std::vector<BtnsInfo>(5);
  ObjectRef Nextbtn;
  ObjectRef InfoPnl;
  int32_t x = 0;
  // Laid out in the scene; no step fills them.
  ObjectRef DialoguesPnl, DialogueBox;

  static void Describe(ClassBuilder<Tutorial>& b);
  void Start() override;
  /// Rewrites the shown step's text when the player switches between touch and keys, and shows
  /// its hand only while its on-screen control shows.
  void Update() override;
  void TutInfo(int32_t a);
  void Next();
  void SkipTutorial();

 private:
  void Finish();
  /// Writes step `a`'s text for the device in use.
  void WriteStepText(size_t a);
  InputDevice textDevice_ = InputDevice::KeyboardMouse;  // the device the shown text is for
  int textBindings_ = -1;  // the input system's bindingsVersion the shown text names
};

}  // namespace tf::game
