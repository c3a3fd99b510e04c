// The accessibility switch's watcher: the D-Bus wire protocol, as much of it as the switch needs,
// over a non-blocking socket served by FLTK's event loop.
#include "window/a11y_switch.h"

#include <FL/Fl.H>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace a11y_switch {
namespace {

// The switch's messages take a few hundred bytes; a bus that sends more is not one to trust.
constexpr std::size_t kMaxMessage = 64 * 1024;
// The calls go out as Hello (1), two AddMatch (2, 3), then GetAll only: every serial from 4 on.
constexpr uint32_t kFirstGetAll = 4;
enum : uint8_t { kCall = 1, kReturn = 2, kError = 3, kSignal = 4 };
constexpr uint8_t kNoAutoStart = 2;

const char kDBus[] = "org.freedesktop.DBus";
const char kDBusPath[] = "/org/freedesktop/DBus";
const char kProperties[] = "org.freedesktop.DBus.Properties";
const char kA11yBus[] = "org.a11y.Bus";
const char kA11yPath[] = "/org/a11y/bus";
const char kStatus[] = "org.a11y.Status";

struct TWatch {
  int fd = -1;
  bool authenticated = false; // the bus said OK to our credentials
  bool writing = false;       // the FL_WRITE handler is in FLTK's loop
  std::string in, out;
  uint32_t serial = 0;
  std::string owner; // org.a11y.Bus's unique name, once known: the sender of its signals
  void (*turnedOn)(void *) = nullptr;
  void *data = nullptr;
} gWatch;

// ---- Reading: values of one whole message, which bounds every length on the wire.

std::size_t AlignOf(char type) {
  return !type                          ? 1
         : std::strchr("nq", type)      ? 2
         : std::strchr("biuhsoa", type) ? 4
         : std::strchr("xtd({", type)   ? 8
                                        : 1;
}

// The end of the single complete type at the front of a signature, or null if there is none.
const char *TypeEnd(const char *s, int depth = 0) {
  if (depth > 64)
    return nullptr;
  if (*s == 'a')
    return TypeEnd(s + 1, depth + 1);
  if (*s == '(' || *s == '{') {
    const char close = *s == '(' ? ')' : '}';
    int fields = 0;
    for (++s; s && *s != close; ++fields)
      s = TypeEnd(s, depth + 1);
    if (!s || fields == 0 || (close == '}' && fields != 2))
      return nullptr;
    return s + 1;
  }
  return *s && std::strchr("ybnqiuxtdhsogv", *s) ? s + 1 : nullptr;
}

bool OneType(const std::string &sig) {
  const char *end = TypeEnd(sig.c_str());
  return end && !*end;
}

// Any fault (a value past the end, a string without its NUL, a boolean that is neither 0 nor 1)
// clears ok, and every read after it gives 0 or "".
struct TReader {
  const unsigned char *p;
  std::size_t size, pos;
  bool big;
  bool ok = true;

  bool Need(std::size_t n) { return ok && (ok = size - pos >= n); }
  void Align(std::size_t a) {
    const std::size_t to = (pos + a - 1) / a * a;
    if (ok && (ok = to <= size))
      pos = to;
  }
  uint32_t U32() {
    Align(4);
    if (!Need(4))
      return 0;
    const unsigned char *b = p + pos;
    pos += 4;
    return big ? uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]
               : uint32_t(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0];
  }
  // A string's n bytes and its NUL, with no NUL inside.
  std::string Text(std::size_t n) {
    if (!Need(n + 1) || p[pos + n] != 0 || std::memchr(p + pos, 0, n)) {
      ok = false;
      return std::string();
    }
    std::string s(reinterpret_cast<const char *>(p + pos), n);
    pos += n + 1;
    return s;
  }
  std::string Str() { return Text(U32()); }
  std::string Sig() { return Need(1) ? Text(p[pos++]) : std::string(); }
  bool Bool() {
    const uint32_t v = U32();
    ok = ok && v <= 1;
    return v == 1;
  }
  // Skips a value of the (valid) type at the front of sig, and moves sig past the type.
  void Skip(const char *&sig, int depth) {
    if (ok && (depth >= 64 || !*sig)) // variants in variants, as deep as the bus allows
      ok = false;
    if (!ok)
      return;
    const char type = *sig++;
    switch (type) {
    case 's':
    case 'o': Str(); break;
    case 'g': Sig(); break;
    case 'b': Bool(); break;
    case 'v': {
      const std::string inner = Sig();
      const char *s = inner.c_str();
      if (ok && (ok = OneType(inner)))
        Skip(s, depth + 1);
      break;
    }
    case 'a': {
      const uint32_t n = U32();
      Align(AlignOf(*sig));
      const char *element = sig;
      sig = TypeEnd(sig);
      if (!Need(n))
        return;
      const std::size_t end = pos + n;
      while (ok && pos < end) { // every element takes at least a byte
        const char *s = element;
        Skip(s, depth + 1);
      }
      ok = ok && pos == end;
      break;
    }
    case '(':
    case '{':
      Align(8);
      while (ok && *sig != ')' && *sig != '}')
        Skip(sig, depth + 1);
      ++sig;
      break;
    default: // y n q i u h x t d: as long as their alignment
      Align(AlignOf(type));
      if (Need(AlignOf(type)))
        pos += AlignOf(type);
    }
  }
};

struct TMessage {
  uint8_t type = 0;
  uint32_t replySerial = 0;
  std::string path, interface, member, sender, signature;
};

// The whole size of the message at the front of the buffer (16 bytes or more), or 0 when it is
// not a D-Bus message or is larger than we take.
std::size_t MessageSize(const std::string &in) {
  TReader r{reinterpret_cast<const unsigned char *>(in.data()), in.size(), 4, in[0] == 'B'};
  const uint32_t body = r.U32();
  r.pos = 12;
  const uint32_t fields = r.U32();
  if ((in[0] != 'l' && in[0] != 'B') || in[3] != 1 || body > kMaxMessage || fields > kMaxMessage)
    return 0;
  const std::size_t size = 16 + (std::size_t(fields) + 7) / 8 * 8 + body;
  return size <= kMaxMessage ? size : 0;
}

// Reads the header and checks the whole body against its signature; the reader is left at the
// body's start. False for anything malformed.
bool Parse(TReader &r, TMessage &m) {
  m.type = r.p[1];
  r.pos = 4;
  const std::size_t body = r.size - r.U32(); // MessageSize has bounded both lengths
  r.pos = 12;
  const std::size_t end = 16 + r.U32();
  while (r.ok && r.pos < end) {
    r.Align(8);
    const uint8_t code = r.Need(1) ? r.p[r.pos++] : 0;
    const std::string sig = r.Sig();
    if (!r.ok || !OneType(sig))
      return false;
    const bool text = sig == "s" || sig == "o";
    if (code == 1 && text)
      m.path = r.Str();
    else if (code == 2 && text)
      m.interface = r.Str();
    else if (code == 3 && text)
      m.member = r.Str();
    else if (code == 7 && text)
      m.sender = r.Str();
    else if (code == 5 && sig == "u")
      m.replySerial = r.U32();
    else if (code == 8 && sig == "g")
      m.signature = r.Sig();
    else {
      const char *s = sig.c_str();
      r.Skip(s, 1);
    }
  }
  if (!r.ok || r.pos != end || (r.Align(8), r.pos != body))
    return false;
  TReader check = r;
  for (const char *s = m.signature.c_str(); check.ok && *s;) {
    if (!TypeEnd(s))
      return false;
    check.Skip(s, 0);
  }
  return check.ok && check.pos == check.size;
}

// Reads a{sv} of org.a11y.Status (already checked): whether IsEnabled or ScreenReaderEnabled is
// true in it.
bool SwitchIn(TReader &r) {
  const uint32_t n = r.U32();
  r.Align(8);
  const std::size_t end = r.pos + n;
  bool on = false;
  while (r.ok && r.pos < end) {
    r.Align(8);
    const std::string key = r.Str(), sig = r.Sig();
    if (sig == "b" && (key == "IsEnabled" || key == "ScreenReaderEnabled"))
      on = r.Bool() || on;
    else {
      const char *s = sig.c_str();
      r.Skip(s, 1);
    }
  }
  return on;
}

// ---- Writing: method calls, always little-endian.

void Put32(std::string &b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = char(v >> (8 * i));
}
void Pad(std::string &b, std::size_t a) {
  b.resize((b.size() + a - 1) / a * a, '\0');
}
void AddStr(std::string &b, const char *s) {
  Pad(b, 4);
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, uint32_t(std::strlen(s)));
  b.append(s).push_back('\0');
}
void AddField(std::string &b, char code, const char *type, const char *value) {
  Pad(b, 8);
  b.push_back(code);
  b.append({'\1', type[0], '\0'});
  if (type[0] == 'g')
    b.append({char(std::strlen(value))}).append(value).push_back('\0');
  else
    AddStr(b, value);
}

void Call(const char *dest, const char *path, const char *iface, const char *member,
          const char *arg, uint8_t flags = 0) {
  std::string b{'l', char(kCall), char(flags), '\1'};
  b.resize(16);
  Put32(b, 8, ++gWatch.serial);
  AddField(b, 1, "o", path);
  AddField(b, 6, "s", dest);
  AddField(b, 2, "s", iface);
  AddField(b, 3, "s", member);
  if (arg)
    AddField(b, 8, "g", "s");
  Put32(b, 12, uint32_t(b.size() - 16));
  Pad(b, 8);
  const std::size_t body = b.size();
  if (arg)
    AddStr(b, arg);
  Put32(b, 4, uint32_t(b.size() - body));
  gWatch.out += b;
}

void AskForTheSwitch() {
  Call(kA11yBus, kA11yPath, kProperties, "GetAll", kStatus, kNoAutoStart);
}

// ---- The connection in FLTK's loop.

void OnWritable(int, void *);

// Sends what it can; keeps the FL_WRITE handler only while something waits to go out.
void Flush() {
  while (!gWatch.out.empty() && gWatch.out.size() <= kMaxMessage) {
    const ssize_t n =
        send(gWatch.fd, gWatch.out.data(), gWatch.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0)
      gWatch.out.erase(0, std::size_t(n));
    else if (n < 0 && errno == EAGAIN)
      break;
    else if (n >= 0 || errno != EINTR)
      return Stop();
  }
  if (gWatch.out.size() > kMaxMessage) // a bus that takes nothing while we have calls to make
    return Stop();
  const bool want = !gWatch.out.empty();
  if (want && !gWatch.writing)
    Fl::add_fd(gWatch.fd, FL_WRITE, OnWritable);
  else if (!want && gWatch.writing)
    Fl::remove_fd(gWatch.fd, FL_WRITE);
  gWatch.writing = want;
}

void OnWritable(int, void *) {
  Flush();
}

void TurnOn() {
  void (*turnedOn)(void *) = gWatch.turnedOn;
  void *data = gWatch.data;
  Stop();
  turnedOn(data);
}

// Acts on one well-formed message; false once the watch has ended.
bool Handle(const TMessage &m, TReader &r) {
  if (m.type == kReturn && m.replySerial >= kFirstGetAll && m.signature == "a{sv}") {
    gWatch.owner = m.sender;
    if (SwitchIn(r)) {
      TurnOn();
      return false;
    }
  } else if (m.type == kSignal && m.member == "NameOwnerChanged" && m.interface == kDBus &&
             m.sender == kDBus && m.signature == "sss") {
    const std::string name = r.Str();
    r.Str(); // the old owner
    const std::string newOwner = r.Str();
    if (name == kA11yBus) {
      gWatch.owner = newOwner;
      if (!newOwner.empty()) { // the launcher has (re)appeared: ask it
        AskForTheSwitch();
        Flush();
      }
    }
  } else if (m.type == kSignal && m.member == "PropertiesChanged" && m.interface == kProperties &&
             m.path == kA11yPath && !gWatch.owner.empty() && m.sender == gWatch.owner &&
             m.signature == "sa{sv}as" && r.Str() == kStatus) {
    if (SwitchIn(r)) {
      TurnOn();
      return false;
    }
  }
  return gWatch.fd >= 0;
}

// Handles everything that has arrived whole; false once the watch has ended.
bool Process() {
  if (!gWatch.authenticated) {
    const std::size_t eol = gWatch.in.find("\r\n");
    if (eol == std::string::npos && gWatch.in.size() < 256)
      return true; // the rest of the line is still on its way
    if (eol == std::string::npos || gWatch.in.compare(0, 3, "OK ") != 0) {
      Stop(); // REJECTED, ERROR, or not a bus
      return false;
    }
    gWatch.in.erase(0, eol + 2);
    gWatch.authenticated = true;
    gWatch.out += "BEGIN\r\n";
    Call(kDBus, kDBusPath, kDBus, "Hello", nullptr);
    // The launcher's signals come from its unique name; the bus resolves the well-known one.
    Call(kDBus, kDBusPath, kDBus, "AddMatch",
         "type='signal',sender='org.a11y.Bus',interface='org.freedesktop.DBus.Properties',"
         "member='PropertiesChanged',path='/org/a11y/bus',arg0='org.a11y.Status'");
    Call(kDBus, kDBusPath, kDBus, "AddMatch",
         "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
         "member='NameOwnerChanged',path='/org/freedesktop/DBus',arg0='org.a11y.Bus'");
    AskForTheSwitch();
    Flush();
    if (gWatch.fd < 0)
      return false;
  }
  while (gWatch.in.size() >= 16) {
    const std::size_t size = MessageSize(gWatch.in);
    if (size == 0) {
      Stop();
      return false;
    }
    if (gWatch.in.size() < size)
      break;
    const std::string message = gWatch.in.substr(0, size);
    gWatch.in.erase(0, size);
    TReader r{reinterpret_cast<const unsigned char *>(message.data()), size, 0, message[0] == 'B'};
    TMessage m;
    if (!Parse(r, m)) {
      Stop();
      return false;
    }
    if (!Handle(m, r))
      return false;
  }
  return true;
}

void OnReadable(int, void *) {
  char buf[4096];
  for (int turn = 0; turn < 16; ++turn) { // then back to the loop, even if a bus floods us
    const ssize_t n = recv(gWatch.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN)
      return;
    if (n <= 0) // the bus has gone
      return Stop();
    gWatch.in.append(buf, std::size_t(n));
    if (!Process())
      return;
  }
}

// "%2f" and the like in an address's values.
bool Unescape(const std::string &value, std::string &out) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    if (i + 2 >= value.size() || !std::isxdigit(static_cast<unsigned char>(value[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(value[i + 2])))
      return false;
    const char hex[3] = {value[i + 1], value[i + 2], '\0'};
    out += char(std::strtol(hex, nullptr, 16));
    i += 2;
  }
  return true;
}

// A socket connected to a path, or to a name in the abstract namespace; -1 if nobody is there.
int ConnectUnix(const std::string &where, bool abstract) {
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  if (where.empty() || where.size() + 1 >= sizeof sa.sun_path ||
      (!abstract && where.find('\0') != std::string::npos))
    return -1;
  std::memcpy(sa.sun_path + (abstract ? 1 : 0), where.data(), where.size());
  const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + where.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // A local connect either succeeds at once or fails (EAGAIN: the bus's backlog is full).
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr *>(&sa), len) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Connects to one "unix:path=..." or "unix:abstract=..." of an address list; -1 for another
// transport, a malformed entry, or nobody there.
int ConnectTo(const std::string &entry) {
  if (entry.compare(0, 5, "unix:") != 0)
    return -1;
  std::string where;
  bool abstract = false;
  int places = 0;
  for (std::size_t pos = 5; pos <= entry.size();) {
    std::size_t end = entry.find(',', pos);
    if (end == std::string::npos)
      end = entry.size();
    const std::string pair = entry.substr(pos, end - pos);
    const std::size_t eq = pair.find('=');
    std::string value;
    if (eq == std::string::npos || !Unescape(pair.substr(eq + 1), value))
      return -1;
    const std::string key = pair.substr(0, eq);
    if (key == "path" || key == "abstract") {
      where = value;
      abstract = key == "abstract";
      ++places;
    }
    pos = end + 1;
  }
  return places == 1 ? ConnectUnix(where, abstract) : -1;
}

int ConnectToSessionBus() {
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) {
    const std::string list = address;
    for (std::size_t pos = 0; pos <= list.size();) {
      std::size_t end = list.find(';', pos);
      if (end == std::string::npos)
        end = list.size();
      const int fd = ConnectTo(list.substr(pos, end - pos));
      if (fd >= 0)
        return fd;
      pos = end + 1;
    }
    return -1;
  }
  // No address given: the bus of the user's session, where systemd's user instance puts it.
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (!runtime || *runtime != '/')
    return -1;
  const std::string path = std::string(runtime) + "/bus";
  if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
    return -1;
  return ConnectUnix(path, false);
}

} // namespace

void Watch(void (*turnedOn)(void *), void *data) {
  Stop();
  const int fd = ConnectToSessionBus();
  if (fd < 0)
    return;
  gWatch.fd = fd;
  gWatch.turnedOn = turnedOn;
  gWatch.data = data;
  // The bus knows who we are from the socket; EXTERNAL names that user: the uid's decimal
  // digits in hex, '0' being 0x30.
  gWatch.out.assign("\0AUTH EXTERNAL ", 15);
  for (char digit : std::to_string(getuid()))
    gWatch.out.append({'3', digit});
  gWatch.out += "\r\n";
  Fl::add_fd(fd, FL_READ, OnReadable);
  Flush();
}

void Stop() {
  if (gWatch.fd >= 0) {
    Fl::remove_fd(gWatch.fd);
    close(gWatch.fd);
  }
  gWatch = TWatch();
}

} // namespace a11y_switch
