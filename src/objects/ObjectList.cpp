// The object list: one object per section of the objects text.
#include "objects/uObject.hpp"
#include "objects/ObjectKeys.hpp"

#include <stdexcept>

#include "platform/ResourceLimits.hpp"

namespace lumi {

// ---- TAnimObjects -------------------------------------------------------------------------

TAnimObjects::~TAnimObjects() { Clear(); }

// Takes ownership; obj must not be null. Index is the slot the object is about to fill, so it is
// read before the push.
void TAnimObjects::Add(std::unique_ptr<TAnimObject> obj) {
  obj->Index = int32_t(Items.size());
  Items.push_back(std::move(obj));
}

void TAnimObjects::Clear() {
  // In list order, as they were made.
  for (auto& item : Items) item.reset();
  Items.clear();
}

void TAnimObjects::DecodePictures() {
  for (auto& item : Items)
    if (auto* obj = dynamic_cast<TAnimImgObject*>(item.get())) obj->DecodePictureFile();
}

void TAnimObjects::CopyFrom(const TAnimObjects& other) {
  // Clearing comes first, so `other` must be a different list: copying a list onto itself would
  // leave it empty.
  Clear();
  for (const auto& item : other.Items) Items.push_back(item->Clone());
}

void TAnimObjects::LoadFromText(const std::string& text) {
  Clear();
  // Parsed once; each object copies its own section.
  TIniStore ini;
  ini.LoadFromText(text);
  // One skipped line rejects the whole text, before an object is made; the list stays empty.
  if (ini.SkippedLongLines() > 0)
    throw std::runtime_error(limits::LimitMessage("A line of the objects text",
                                                  std::to_string(limits::kMaxIniLineBytes) + " bytes a line"));
  const int32_t n = int32_t(ini.SectionCount());
  // Sections of another type are passed over without using up an Index: with IMG, unknown and GIF
  // in sections 0, 1 and 2, the GIF gets Index 1.
  for (int32_t number = 0; number < n; ++number) {
    const std::string type = ini.ReadString(ObjectSectionName(number), "ObjType", "");
    std::unique_ptr<TAnimObject> obj;
    if (type == kGifObjectType)
      obj = std::make_unique<TGifObject>();
    else if (type == kImgObjectType)
      obj = std::make_unique<TImgObject>();
    else
      continue;
    // Exactly kMaxObjects are accepted; one more empties the list and throws.
    if (Items.size() >= size_t(limits::kMaxObjects)) {
      Clear();
      throw std::runtime_error(
          limits::LimitMessage("The number of objects", std::to_string(limits::kMaxObjects) + " objects"));
    }
    // Add moves obj away, but the object itself stays put, so raw remains valid and Index is set
    // before LoadFromIni runs.
    TAnimObject* raw = obj.get();
    Add(std::move(obj));
    raw->LoadFromIni(ini);
  }
}

}  // namespace lumi
