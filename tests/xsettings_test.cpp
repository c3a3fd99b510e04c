// The desktop's settings list (XSETTINGS) as another program may write it: well formed in either
// byte order, and cut short, lying about its lengths or of unknown types.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window/xsettings.h"

namespace {

// One setting of a list: an integer, a string, a colour, or a type no one knows.
struct TSetting {
  uint8_t type; // 0 integer, 1 string, 2 colour
  std::string name;
  uint32_t number;
  std::string text;
};
TSetting Int(const std::string &name, uint32_t v) {
  return {0, name, v, ""};
}
TSetting Str(const std::string &name, const std::string &text) {
  return {1, name, 0, text};
}
TSetting Colour(const std::string &name) {
  return {2, name, 0, ""};
}

// The bytes of a settings property, as a settings daemon writes them.
class TList {
public:
  explicit TList(bool msb) : msb_(msb) {
    bytes_ = {static_cast<unsigned char>(msb ? 1 : 0), 0, 0, 0};
    Card32(7); // serial
    Card32(0); // the count, set by Add
  }
  TList &Add(const TSetting &s) {
    bytes_.push_back(s.type);
    bytes_.push_back(0);
    Card16(static_cast<uint16_t>(s.name.size()));
    Text(s.name);
    Card32(3); // last change
    if (s.type == 0)
      Card32(s.number);
    else if (s.type == 1) {
      Card32(static_cast<uint32_t>(s.text.size()));
      Text(s.text);
    } else
      bytes_.insert(bytes_.end(), 8, 0x80);
    SetCount(++count_);
    return *this;
  }
  void SetCount(uint32_t n) {
    std::vector<unsigned char> saved;
    saved.swap(bytes_);
    Card32(n);
    for (int i = 0; i < 4; ++i)
      saved[8 + i] = bytes_[i];
    bytes_.swap(saved);
  }
  std::vector<unsigned char> &Bytes() { return bytes_; }
  size_t Size() const { return bytes_.size(); }

  void Card16(uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Put(b, 2);
  }
  void Card32(uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    Put(b, 4);
  }

private:
  void Put(const unsigned char *little, int n) {
    for (int i = 0; i < n; ++i)
      bytes_.push_back(little[msb_ ? n - 1 - i : i]);
  }
  void Text(const std::string &s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.insert(bytes_.end(), (4 - s.size() % 4) % 4, 0);
  }
  bool msb_;
  uint32_t count_ = 0;
  std::vector<unsigned char> bytes_;
};

constexpr const char *kTime = "Net/DoubleClickTime";

// What GNOME's and Xfce's daemons publish around the time: strings, colours, other integers.
TList Desktop(bool msb, uint32_t ms) {
  TList list(msb);
  list.Add(Str("Net/ThemeName", "Adwaita"))
      .Add(Colour("Gtk/ColorScheme"))
      .Add(Int("Net/DoubleClickDistance", 5))
      .Add(Int(kTime, ms))
      .Add(Str("Gtk/FontName", "Cantarell 11"));
  return list;
}

TEST(XSettingsTest, TheTimeIsFoundInEitherByteOrder) {
  for (bool msb : {false, true}) {
    SCOPED_TRACE(msb ? "most significant byte first" : "least significant byte first");
    TList list = Desktop(msb, 250);
    int32_t ms = 0;
    EXPECT_TRUE(xsettings::FindInt(list.Bytes().data(), list.Size(), kTime, ms));
    EXPECT_EQ(ms, 250);
    // A name that only begins like another is not that one.
    EXPECT_FALSE(xsettings::FindInt(list.Bytes().data(), list.Size(), "Net/DoubleClick", ms));
  }
}

TEST(XSettingsTest, ListsWithoutAWholeIntegerTimeFindNothing) {
  int32_t ms = -1;
  // Cut anywhere before the time's last byte: nothing is found and nothing past the cut is read
  // (the sanitizer build checks each length on a buffer of exactly that size).
  TList whole = Desktop(false, 250);
  size_t timeEnds = 0;
  for (size_t cut = 0; cut < whole.Size(); ++cut) {
    std::vector<unsigned char> part(whole.Bytes().begin(), whole.Bytes().begin() + cut);
    if (xsettings::FindInt(part.data(), part.size(), kTime, ms)) {
      timeEnds = cut;
      break;
    }
  }
  TList upToTime(false);
  upToTime.Add(Str("Net/ThemeName", "Adwaita"))
      .Add(Colour("Gtk/ColorScheme"))
      .Add(Int("Net/DoubleClickDistance", 5))
      .Add(Int(kTime, 250));
  EXPECT_EQ(timeEnds, upToTime.Size()) << "found in a list cut before the time's last byte";
  ms = -1;

  const struct {
    const char *what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"no time at all",
       TList(false).Add(Int("Net/CursorBlinkTime", 1200)).Add(Str("Net/ThemeName", "x")).Bytes()},
      {"the time as a string", TList(false).Add(Str(kTime, "250")).Bytes()},
      {"the time as a colour", TList(false).Add(Colour(kTime)).Bytes()},
      {"an unknown type before the time",
       TList(false).Add(TSetting{7, "Gtk/Unknown", 1, ""}).Add(Int(kTime, 250)).Bytes()},
      {"a byte order that is neither",
       [] {
         auto b = TList(false).Add(Int(kTime, 250)).Bytes();
         b[0] = 'B';
         return b;
       }()},
      {"a count of settings far beyond the bytes, without the time",
       [] {
         TList list(false);
         list.Add(Int("Net/DoubleClickDistance", 5));
         list.SetCount(0xffffffffu);
         return list.Bytes();
       }()},
      {"a name longer than the list",
       [] {
         auto b = TList(false).Add(Int(kTime, 250)).Bytes();
         b[14] = b[15] = 0xff; // the name's length
         return b;
       }()},
      {"a string longer than the list, before the time",
       [] {
         TList list(false);
         list.Add(Str("Net/ThemeName", "Adwaita")).Add(Int(kTime, 250));
         auto b = list.Bytes();
         for (int i = 0; i < 4; ++i)
           b[12 + 4 + 16 + 4 + i] = 0xff; // the theme name's length
         return b;
       }()},
      {"fewer bytes than the header", {0, 0, 0, 0, 7, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = c.bytes; // exactly its own size, for the sanitizer
    EXPECT_FALSE(xsettings::FindInt(bytes.data(), bytes.size(), kTime, ms));
  }
  EXPECT_FALSE(xsettings::FindInt(nullptr, 0, kTime, ms));
  EXPECT_EQ(ms, -1) << "a failed search changed the value";
}

} // namespace
