// Reads an integer out of the desktop's XSETTINGS list, checking every length against the bytes.
#include "window/xsettings.h"

#include <cstring>

namespace xsettings {
namespace {

enum : uint8_t { kLsbFirst = 0, kMsbFirst = 1 };
enum : uint8_t { kInteger = 0, kString = 1, kColour = 2 };

// A cursor over the property's bytes in the byte order the list declares.
class TReader {
public:
  TReader(const unsigned char *data, size_t size, bool msb) : p_(data), left_(size), msb_(msb) {}
  bool Skip(size_t n) {
    if (n > left_)
      return false;
    p_ += n;
    left_ -= n;
    return true;
  }
  bool Card8(uint8_t &v) {
    if (left_ < 1)
      return false;
    v = p_[0];
    return Skip(1);
  }
  bool Card16(uint16_t &v) {
    if (left_ < 2)
      return false;
    v = msb_ ? static_cast<uint16_t>(p_[0] << 8 | p_[1])
             : static_cast<uint16_t>(p_[1] << 8 | p_[0]);
    return Skip(2);
  }
  bool Card32(uint32_t &v) {
    if (left_ < 4)
      return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(p_[msb_ ? i : 3 - i]) << (8 * (3 - i));
    return Skip(4);
  }
  // A string of n bytes and the padding to the next multiple of 4.
  bool Text(size_t n, const unsigned char *&start) {
    start = p_;
    return Skip(n) && Skip((4 - n % 4) % 4);
  }

private:
  const unsigned char *p_;
  size_t left_;
  bool msb_;
};

} // namespace

bool FindInt(const unsigned char *data, size_t size, const char *name, int32_t &value) {
  if (!data || size < 12 || (data[0] != kLsbFirst && data[0] != kMsbFirst))
    return false;
  TReader r(data, size, data[0] == kMsbFirst);
  uint32_t serial = 0, count = 0;
  if (!r.Skip(4) || !r.Card32(serial) || !r.Card32(count))
    return false;
  const size_t nameSize = std::strlen(name);
  // Each setting takes at least 12 bytes, so a count the bytes cannot hold ends the walk early.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t type = 0, unused = 0;
    uint16_t length = 0;
    uint32_t lastChange = 0;
    const unsigned char *key = nullptr;
    if (!r.Card8(type) || !r.Card8(unused) || !r.Card16(length) || !r.Text(length, key) ||
        !r.Card32(lastChange))
      return false;
    const bool wanted = length == nameSize && std::memcmp(key, name, nameSize) == 0;
    switch (type) {
    case kInteger: {
      uint32_t v = 0;
      if (!r.Card32(v))
        return false;
      if (wanted) {
        value = static_cast<int32_t>(v);
        return true;
      }
      break;
    }
    case kString: {
      uint32_t n = 0;
      const unsigned char *text = nullptr;
      if (wanted || !r.Card32(n) || !r.Text(n, text))
        return false;
      break;
    }
    case kColour:
      if (wanted || !r.Skip(8))
        return false;
      break;
    default: return false; // a type this reader does not know: its length is unknown
    }
  }
  return false;
}

} // namespace xsettings
