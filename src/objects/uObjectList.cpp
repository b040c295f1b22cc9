// The object list and the per-object worker thread.
#include "objects/uObject.hpp"
#include "objects/uObjectKeys.hpp"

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
  Paused = false;
  // The OS thread exists only once the object has been started: a list of objects that is
  // loaded and freed without ever playing costs no threads.
  if (!Worker.joinable()) Worker = std::thread([this] { Execute(); });
  Wake.notify_all();
}

void TObjectThread::Pause() {
  std::unique_lock<std::mutex> l(Mutex);
  Paused = true;
  Wake.wait(l, [this] { return !InTick; });
}

void TObjectThread::Terminate() {
  {
    std::lock_guard<std::mutex> g(Mutex);
    Terminated = true;
    Paused = true;
  }
  Wake.notify_all();
  if (Worker.joinable() && Worker.get_id() != std::this_thread::get_id()) Worker.join();
}

void TObjectThread::Execute() {
  for (;;) {
    {
      std::unique_lock<std::mutex> l(Mutex);
      Wake.wait(l, [this] { return !Paused || Terminated; });
      if (Terminated) return;
      InTick = true;
    }
    AnimObject->Tick();
    {
      std::lock_guard<std::mutex> g(Mutex);
      InTick = false;
    }
    Wake.notify_all();
    Clock().Sleep(5);
  }
}

// ---- TAnimObjects -------------------------------------------------------------------------

TAnimObjects::~TAnimObjects() { Clear(); }

void TAnimObjects::Add(std::unique_ptr<TAnimObject> obj) {
  obj->Index = int32_t(Items.size());
  obj->ManualTicking = Manual;
  Items.push_back(std::move(obj));
}

void TAnimObjects::Clear() {
  // In list order; each destructor ends its worker before the pictures go.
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
