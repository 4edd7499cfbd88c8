#include "engine/input/input_bindings.h"

#include <SDL.h>

#include <utility>

namespace tf {

AxisBinding AxisBinding::Keys(std::string axis, Key negative, Key positive) {
  AxisBinding b;
  b.axis = std::move(axis);
  b.source = AxisSource::Buttons;
  b.negative = negative == Key::None ? InputSource{} : InputSource::OfKey(negative);
  b.positive = positive == Key::None ? InputSource{} : InputSource::OfKey(positive);
  return b;
}

AxisBinding AxisBinding::Motion(std::string axis, AxisSource source, float scale) {
  AxisBinding b;
  b.axis = std::move(axis);
  b.source = source;
  b.scale = scale;
  return b;
}

AxisBinding AxisBinding::ControllerStick(std::string axis, int sdlAxis, float scale, bool perSecond) {
  AxisBinding b;
  b.axis = std::move(axis);
  b.source = perSecond ? AxisSource::StickRate : AxisSource::Stick;
  b.controllerAxis = sdlAxis;
  b.scale = scale;
  return b;
}

InputBindings InputBindings::Desktop() {
  InputBindings t;
  auto pad = [](int b) { return InputSource::OfController(b); };

  // Controller buttons standing in for the keys the game reads.
  t.keys = {
      {pad(SDL_CONTROLLER_BUTTON_X), Key::A},              // attack
      {pad(SDL_CONTROLLER_BUTTON_Y), Key::E},              // eat
      {pad(SDL_CONTROLLER_BUTTON_A), Key::Space},          // jump
      {pad(SDL_CONTROLLER_BUTTON_BACK), Key::Escape},      // back
      {pad(SDL_CONTROLLER_BUTTON_START), Key::P},
      {pad(SDL_CONTROLLER_BUTTON_LEFTSTICK), Key::R},      // run / walk
      {pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), Key::I},   // dive
      {pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Key::U},  // rise
      {pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Key::Alpha1},
      {pad(SDL_CONTROLLER_BUTTON_DPAD_UP), Key::Alpha2},
      {pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Alpha3},
      {pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Key::M},
  };

  t.buttons = {
      {InputSource::OfKey(Key::LeftCtrl), "Fire1"},
      {InputSource::OfMouse(0), "Fire1"},
      {InputSource::OfKey(Key::LeftAlt), "Fire2"},
      {InputSource::OfMouse(1), "Fire2"},
      {pad(SDL_CONTROLLER_BUTTON_B), "Fire2"},
      {InputSource::OfKey(Key::LeftShift), "Fire3"},
      {InputSource::OfMouse(2), "Fire3"},
      {InputSource::OfKey(Key::Space), "Jump"},
      {pad(SDL_CONTROLLER_BUTTON_A), "Jump"},
      {InputSource::OfKey(Key::Return), "Submit"},
      {InputSource::OfKey(Key::Escape), "Cancel"},
  };

  AxisBinding jump = AxisBinding::Keys("Jump", Key::None, Key::Space);
  jump.sensitivity = jump.gravity = 1000;  // a button axis: effectively instant
  jump.snap = false;
  AxisBinding padJump = jump;
  padJump.positive = pad(SDL_CONTROLLER_BUTTON_A);

  t.axes = {
      AxisBinding::Keys("Horizontal", Key::A, Key::D),
      AxisBinding::Keys("Horizontal", Key::LeftArrow, Key::RightArrow),
      AxisBinding::ControllerStick("Horizontal", SDL_CONTROLLER_AXIS_LEFTX, 1, false),
      AxisBinding::Keys("Vertical", Key::S, Key::W),
      AxisBinding::Keys("Vertical", Key::DownArrow, Key::UpArrow),
      // SDL's stick y grows downwards; the axis grows upwards.
      AxisBinding::ControllerStick("Vertical", SDL_CONTROLLER_AXIS_LEFTY, -1, false),
      jump,
      padJump,
      AxisBinding::Motion("Mouse X", AxisSource::MouseX, 0.1f),
      AxisBinding::ControllerStick("Mouse X", SDL_CONTROLLER_AXIS_RIGHTX, 18, true),
      AxisBinding::Motion("Mouse Y", AxisSource::MouseY, 0.1f),
      AxisBinding::ControllerStick("Mouse Y", SDL_CONTROLLER_AXIS_RIGHTY, -12, true),
      AxisBinding::Motion("Mouse ScrollWheel", AxisSource::Wheel, 0.1f),
  };
  return t;
}

}  // namespace tf
