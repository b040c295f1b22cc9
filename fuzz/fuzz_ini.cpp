// The INI store (parse, every reader, writes, the text it gives back), in-place edits of INI text
// and the comma text, on arbitrary text.
#include <string>
#include <string_view>

#include "platform/IniStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumi;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool hex : {false, true}) {
    TIniStore ini(hex);
    ini.LoadFromText(text);
    for (const auto& s : ini.Sections) {
      ini.SectionExists(s.Name);
      for (const auto& e : s.Entries) {
        ini.ReadString(s.Name, e.Key, "");
        ini.ReadBool(s.Name, e.Key, false);
        const int32_t v = ini.ReadInteger(s.Name, e.Key, 0);
        // Any value read back from its own decimal form.
        if (ParseIniInteger(std::to_string(v), hex) != v) __builtin_trap();
      }
    }
    ini.Text();
    ini.WriteString("Header", "Res0", "ZRHeader.dat");
    ini.WriteInteger("Obj0", "Left", -2147483648LL);
    ini.WriteBool("Obj0", "Scaled", true);
    if (ini.ReadString("Header", "Res0", "") != "ZRHeader.dat" || !ini.ReadBool("Obj0", "Scaled", false))
      __builtin_trap();
    ini.Text();
  }
  // The last section of the text is the one edited.
  const std::string edited = SetIniValue(std::string(text), "Obj0", "Filename", "bird.gif");
  TIniStore after;
  after.LoadFromText(edited);
  if (after.ReadString("Obj0", "Filename", "") != "bird.gif") __builtin_trap();

  const std::vector<std::string> items = SplitCommaText(text);
  const std::string joined = JoinCommaText(items);
  SplitCommaText(joined);
  return 0;
}
