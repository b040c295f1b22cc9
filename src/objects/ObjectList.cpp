// The object list and each object's place on the ticker (TObjectThread: the object's rounds,
// not a thread of its own).
#include "objects/uObject.hpp"
#include "objects/ObjectKeys.hpp"
#include "objects/ObjectTicker.hpp"

#include <stdexcept>

#include "platform/Clock.hpp"
#include "platform/ResourceLimits.hpp"

namespace lumi {

// ---- TObjectThread ------------------------------------------------------------------------

TObjectThread::TObjectThread(TAnimObject* obj) : AnimObject(obj) {}

TObjectThread::~TObjectThread() { Terminate(); }

void TObjectThread::Resume() {
  std::lock_guard<std::mutex> g(Mutex);
  if (Terminated) return;
  // No thread is asked for until an object plays: a list loaded and freed without playing
  // costs none.
  Started = true;
  TObjectTicker::Instance().Start(this, [obj = AnimObject] { obj->Tick(); });
}

void TObjectThread::Pause() {
  std::lock_guard<std::mutex> g(Mutex);
  if (Started) TObjectTicker::Instance().Stop(this);
}

void TObjectThread::Terminate() {
  std::lock_guard<std::mutex> g(Mutex);
  Terminated = true;
  if (Started) TObjectTicker::Instance().Stop(this);
}

// ---- TAnimObjects -------------------------------------------------------------------------

TAnimObjects::~TAnimObjects() { Clear(); }

void TAnimObjects::Add(std::unique_ptr<TAnimObject> obj) {
  obj->Index = int32_t(Items.size());
  obj->ManualTicking = Manual;
  Items.push_back(std::move(obj));
}

void TAnimObjects::Clear() {
  // In list order; each destructor takes its object off the ticker before the pictures go.
  for (auto& item : Items) item.reset();
  Items.clear();
}

void TAnimObjects::SetManualTicking(bool manual) {
  Manual = manual;
  for (auto& item : Items) item->ManualTicking = manual;
}

void TAnimObjects::LoadFromText(const std::string& text) {
  Clear();
  // Parsed once; each object copies its own section.
  TIniStore ini;
  ini.LoadFromText(text);
  if (ini.SkippedLongLines() > 0)
    throw std::runtime_error(limits::LimitMessage("A line of the objects text",
                                                  std::to_string(limits::kMaxIniLineBytes) + " bytes a line"));
  const int32_t n = int32_t(ini.SectionCount());
  for (int32_t number = 0; number < n; ++number) {
    const std::string type = ini.ReadString(ObjectSectionName(number), "ObjType", "");
    std::unique_ptr<TAnimObject> obj;
    if (type == kGifObjectType)
      obj = std::make_unique<TGifObject>();
    else if (type == kImgObjectType)
      obj = std::make_unique<TImgObject>();
    else
      continue;
    if (Items.size() >= size_t(limits::kMaxObjects)) {
      Clear();
      throw std::runtime_error(
          limits::LimitMessage("The number of objects", std::to_string(limits::kMaxObjects) + " objects"));
    }
    TAnimObject* raw = obj.get();
    Add(std::move(obj));
    raw->LoadFromIni(ini);
  }
}

}  // namespace lumi
