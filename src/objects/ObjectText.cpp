// The objects text: reading and writing an object's section through the key tables.
#include <string>
#include <type_traits>

#include "objects/uObject.hpp"
#include "objects/ObjectKeys.hpp"
#include "platform/FileNames.hpp"

namespace lumi {

// Index 3 gives "Obj3". Loading and saving both build the name here, so they agree on the section.
std::string ObjectSectionName(int32_t index) { return "Obj" + std::to_string(index); }

std::string OffScreenSidesToText(TOffScreenSides sides) {
  std::string s;
  if (sides & osTop) s += 'T';
  if (sides & osBottom) s += 'B';
  if (sides & osLeft) s += 'L';
  if (sides & osRight) s += 'R';
  return s;
}

// "RxTT" gives osTop | osRight, 9: repeats are harmless and unknown characters vanish. Writing 9
// back yields "TR", so the original order and extras are not preserved.
TOffScreenSides OffScreenSidesFromText(const std::string& text) {
  TOffScreenSides sides = 0;
  for (char c : text) {
    if (c == 'T') sides |= osTop;
    if (c == 'B') sides |= osBottom;
    if (c == 'L') sides |= osLeft;
    if (c == 'R') sides |= osRight;
  }
  return sides;
}

// Looks at FileName as it stands at the time of the call, ignoring the case of the extension.
// Where a key table uses this as a default, the file name must therefore be read earlier.
int32_t DefaultImgTransparentType(const TImgObject& obj) {
  return UpperAscii(ExtractFileExt(obj.FileName)) == ".PNG" ? 0 : 1;
}

namespace {

// Reads one key into the member its Field points to. The type held by the variant picks the branch
// at compile time, so a new kind of field needs a branch here and in KeyValue, or it falls into
// the coded-value case.
template <class TOwner>
void ReadKey(const TIniStore& ini, const std::string& section, const TObjectKey<TOwner>& key, TOwner& owner) {
  // The fallback for an absent key: a fixed number, else a rule computed from the owner, else the
  // value the member already has. A rule sees the owner half read, with only the keys before it
  // filled in.
  auto byDefault = [&](int32_t current) {
    if (const auto* value = std::get_if<int32_t>(&key.Default)) return *value;
    if (const auto* rule = std::get_if<int32_t (*)(const TOwner&)>(&key.Default)) return (*rule)(owner);
    return current;
  };
  std::visit(
      [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, TDerivedKey>) {
          // Never read: written from the object's state or read by the list.
        } else if constexpr (std::is_same_v<F, int32_t TOwner::*>) {
          owner.*field = ini.ReadInteger(section, key.Key, byDefault(owner.*field));
        } else if constexpr (std::is_same_v<F, TRectSide<TOwner>>) {
          // Binds to a single side of the rectangle, so four keys can fill one TRect
          // independently.
          int32_t& v = (owner.*field.Rect).*field.Side;
          v = ini.ReadInteger(section, key.Key, byDefault(v));
        } else if constexpr (std::is_same_v<F, bool TOwner::*>) {
          owner.*field = ini.ReadBool(section, key.Key, byDefault(owner.*field) != 0);
        } else if constexpr (std::is_same_v<F, TSidesMember<TOwner>>) {
          TOffScreenSides& v = owner.*field.Member;
          // Sides are stored as letters, so a numeric default is turned into letters first and
          // takes the same parsing path as text from the file.
          const std::string byDefaultText = OffScreenSidesToText(TOffScreenSides(byDefault(v)));
          v = OffScreenSidesFromText(ini.ReadString(section, key.Key, byDefaultText));
        } else if constexpr (std::is_same_v<F, TFileMember<TOwner>>) {
          std::string& v = owner.*field.Member;
          // The file name falls back to its current value; key.Default is not consulted.
          v = ini.ReadString(section, key.Key, v);
        } else {
          // A coded value: the low 8 bits of the integer read.
          auto& v = owner.*field;
          // 258 is stored as 2 and -1 as 255. A number without an enumerator is kept, and is
          // written back as that byte.
          const int32_t read = ini.ReadInteger(section, key.Key, byDefault(FileNumber(v)));
          v = static_cast<std::decay_t<decltype(v)>>(uint8_t(read & 0xFF));
        }
      },
      key.Field);
}

// Goes through the table in order, which matters to computed defaults. Keys marked TNotRead are
// passed over here, yet WriteKeys still writes them.
template <class TOwner, size_t N>
void ReadKeys(const TIniStore& ini, const std::string& section, const std::array<TObjectKey<TOwner>, N>& keys,
              TOwner& owner) {
  for (const auto& key : keys)
    if (!std::holds_alternative<TNotRead>(key.Default)) ReadKey(ini, section, key, owner);
}

// The value of a key as the text holds it; `obj` supplies the values no member holds.
template <class TOwner>
std::string KeyValue(const TObjectKey<TOwner>& key, const TOwner& owner, const TAnimObject& obj) {
  return std::visit(
      [&](const auto& field) -> std::string {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, TDerivedKey>) {
          // These values come from the object at the moment of saving; ScreenLeft and ScreenTop
          // give its current position in the frame, not the configured start.
          switch (field) {
            case TDerivedKey::ScreenLeft: return std::to_string(obj.ScreenLeft());
            case TDerivedKey::ScreenTop: return std::to_string(obj.ScreenTop());
            case TDerivedKey::ObjType: return std::string(obj.ObjType());
          }
          return {};
        } else if constexpr (std::is_same_v<F, int32_t TOwner::*>) {
          return std::to_string(owner.*field);
        } else if constexpr (std::is_same_v<F, TRectSide<TOwner>>) {
          return std::to_string((owner.*field.Rect).*field.Side);
        } else if constexpr (std::is_same_v<F, bool TOwner::*>) {
          return owner.*field ? "1" : "0";
        } else if constexpr (std::is_same_v<F, TSidesMember<TOwner>>) {
          return OffScreenSidesToText(owner.*field.Member);
        } else if constexpr (std::is_same_v<F, TFileMember<TOwner>>) {
          return owner.*field.Member;
        } else {
          return std::to_string(FileNumber(owner.*field));
        }
      },
      key.Field);
}

// `owner` holds the members and `obj` the derived values; for the common keys they are different
// objects, settings and the object itself.
template <class TOwner, size_t N>
void WriteKeys(TIniStore& ini, const std::string& section, const std::array<TObjectKey<TOwner>, N>& keys,
               const TOwner& owner, const TAnimObject& obj) {
  for (const auto& key : keys) ini.WriteString(section, key.Key, KeyValue(key, owner, obj));
}

}  // namespace

// ---- TAnimObject ---------------------------------------------------------------------------

void TAnimObject::LoadFromText(const std::string& text) {
  // The whole text is parsed into a temporary store, from which LoadFromIni takes the section that
  // matches Index. Index must be set before.
  TIniStore objects;
  objects.LoadFromText(text);
  LoadFromIni(objects);
}

void TAnimObject::LoadFromIni(const TIniStore& objects) {
  Ini.AssignSection(objects, ObjectSectionName(Index));
  ReadSettings();
}

// Reads from the object's own Ini, so the section has to be assigned first.
void TAnimObject::ReadSettings() {
  ReadKeys(Ini, ObjectSectionName(Index), kCommonObjectKeys, Settings);
  Settings.Scaled = true;  // every object scales with the scene, whatever the text says
}

// Starts from an empty store, so a key that no table lists does not survive a save. Ini holds the
// new section afterwards.
std::string TAnimObject::SaveToText() {
  Ini.Clear();
  WriteKeys(Ini, ObjectSectionName(Index), kCommonObjectKeys, Settings, *this);
  return Ini.Text();
}

// ---- TImgObject, TGifObject: the picture keys first when read, last when written -------------

void TImgObject::LoadFromIni(const TIniStore& objects) {
  const std::string s = ObjectSectionName(Index);
  Ini.AssignSection(objects, s);
  ReadKeys(Ini, s, kImgObjectKeys, *this);
  ReadSettings();
}

// The base call must come first: it clears Ini, and picture keys written before it would be lost.
std::string TImgObject::SaveToText() {
  TAnimObject::SaveToText();
  WriteKeys(Ini, ObjectSectionName(Index), kImgObjectKeys, *this, *this);
  return Ini.Text();
}

std::string_view TImgObject::ObjType() const { return kImgObjectType; }

// Repeats the base steps with the GIF keys placed between assigning the section and reading the
// settings.
void TGifObject::LoadFromIni(const TIniStore& objects) {
  const std::string s = ObjectSectionName(Index);
  Ini.AssignSection(objects, s);
  ReadKeys(Ini, s, kGifObjectKeys, *this);
  ReadSettings();
}

// Same order as for still images, since the base call empties Ini before the common keys go in.
std::string TGifObject::SaveToText() {
  TAnimObject::SaveToText();
  WriteKeys(Ini, ObjectSectionName(Index), kGifObjectKeys, *this, *this);
  return Ini.Text();
}

std::string_view TGifObject::ObjType() const { return kGifObjectType; }

}  // namespace lumi
