#include "game/quest/human_limits.h"

#include <algorithm>
#include <cassert>

namespace tf::game::human {

PressBudget::PressBudget(int perSecond) : perSecond_(std::clamp(perSecond, 1, kMaxPerSecond)) {
  assert(perSecond >= 1 && perSecond <= kMaxPerSecond);
}

int PressBudget::PressesInLastSecond(double now) const {
  int n = 0;
  for (int i = 0; i < count_; ++i)
    if (now - times_[static_cast<size_t>((head_ + i) % kMaxPerSecond)] < 1.0) ++n;
  return n;
}

bool PressBudget::CanPress(double now) const { return PressesInLastSecond(now) < perSecond_; }

bool PressBudget::TryPress(double now) {
  if (!CanPress(now)) return false;
  // Only the last perSecond presses can matter to the next one.
  if (count_ == perSecond_) {
    head_ = (head_ + 1) % kMaxPerSecond;
    --count_;
  }
  times_[static_cast<size_t>((head_ + count_) % kMaxPerSecond)] = now;
  ++count_;
  return true;
}

uint32_t Hands::Hold(uint32_t wanted, double now) {
  uint32_t held = held_ & wanted;  // letting go is free
  for (uint32_t bit = 1; bit != 0 && bit <= wanted; bit <<= 1)
    if ((wanted & bit) && !(held_ & bit) && budget_.TryPress(now)) held |= bit;
  held_ = held;
  return held_;
}

MouseHand::MouseHand(uint64_t seed, float maxPixelsPerFrame, float noiseShare, float tremorPixels)
    : state_(seed ^ 0x9e3779b97f4a7c15ull), maxPixels_(maxPixelsPerFrame), noiseShare_(noiseShare), tremor_(tremorPixels) {
  assert(maxPixelsPerFrame > 0);
}

float MouseHand::Noise() {
  // splitmix64: a small generator of its own, so the hand's shake depends on its seed alone.
  state_ += 0x9e3779b97f4a7c15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<float>(static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

float MouseHand::Move(float wantedPixels) {
  const float aimed = std::clamp(wantedPixels, -maxPixels_, maxPixels_);
  const float shaken = aimed * (1 + noiseShare_ * Noise()) + tremor_ * Noise();
  return std::clamp(shaken, -maxPixels_, maxPixels_);
}

bool ReactionClock::Ready(GameObject& what, int64_t frame, double now) {
  Entry* slot = nullptr;
  for (Entry& e : entries_)
    if (e.object.Get() == &what) slot = &e;
  if (slot && slot->lastFrame < frame - 1) slot->since = now;  // it went away in between: seen afresh
  if (!slot) {
    // A free slot, else the one asked about longest ago.
    slot = &entries_[0];
    for (Entry& e : entries_) {
      if (!e.object) {
        slot = &e;
        break;
      }
      if (e.lastFrame < slot->lastFrame) slot = &e;
    }
    slot->object = &what;
    slot->since = now;
  }
  slot->lastFrame = frame;
  return now - slot->since >= seconds_;
}

}  // namespace tf::game::human
