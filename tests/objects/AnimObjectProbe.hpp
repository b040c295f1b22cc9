#pragma once
// The object tests' view of an object's runtime state (motion, schedule), which other
// code reaches only through the snapshot (View) and the object's operations.
#include <string>

#include "objects/uObject.hpp"

namespace lumi {

class TAnimObjectProbe {
 public:
  explicit TAnimObjectProbe(const TAnimObject& obj) : Obj(obj) {}

  double X() const { return Obj.Moving.X; }
  double Y() const { return Obj.Moving.Y; }
  // The start point the last Prepare chose from the position types.
  int32_t StartX() const { return Obj.Moving.StartX; }
  int32_t StartY() const { return Obj.Moving.StartY; }
  TRect Area() const { return Obj.Moving.Area; }
  int32_t Speed() const { return Obj.Moving.Speed; }
  int32_t StepCount() const { return Obj.Moving.StepCount; }
  bool Displayed() const { return Obj.Schedule.Displayed; }
  uint32_t ShowStart() const { return Obj.Schedule.ShowStart; }
  bool Flipped() const { return Obj.Flipped; }
  bool Running() const { return Obj.Running; }
  // The object's own copy of its section.
  std::string IniText() const { return Obj.Ini.Text(); }

 private:
  const TAnimObject& Obj;
};

inline TAnimObjectProbe Probe(const TAnimObject& obj) { return TAnimObjectProbe(obj); }

}  // namespace lumi
