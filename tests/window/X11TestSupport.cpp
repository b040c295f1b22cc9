/*
 * Starts programs under test and drives or inspects their windows through Xlib and the xdotool
 * command. A child's stderr goes to a temporary file that is read back by name and removed with
 * the object. Running() collects the exit status without blocking, WaitExit() polls it, and the
 * Reaped flag they share keeps later calls from waiting on or signalling a pid already collected.
 * Size lookups build on the list of mapped top-level windows.
 */
#include "window/X11TestSupport.hpp"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/os/Files.hpp"
#include "saver/SaverFixtures.hpp"

#ifndef LUMISCAPE_PLAYER
#define LUMISCAPE_PLAYER "lumiscape"
#endif

namespace lumi::test {

TChild::TChild(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  char tmpl[] = "/tmp/lumi-child-err-XXXXXX";
  const int errFd = ::mkstemp(tmpl);
  ErrFile = tmpl;
  Id = ::fork();
  if (Id == 0) {
    if (errFd >= 0) ::dup2(errFd, 2);
    // putenv keeps the pointer instead of copying; the strings stay alive in the child's copy of
    // `env` until execv. The parent's environment is untouched.
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null-terminated array and does not search PATH, so argv[0] must be a path. If
    // it fails, the child ends with code 127.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (errFd >= 0) ::close(errFd);
}

TChild::~TChild() {
  // A failed fork leaves Id at -1, and kill(-1) would address every process the user may signal.
  if (Id > 0 && !Reaped) {
    ::kill(Id, SIGKILL);
    int st;
    ::waitpid(Id, &st, 0);
  }
  ::unlink(ErrFile.c_str());
}

bool TChild::Running() {
  if (Reaped) return false;
  int st = 0;
  const pid_t r = ::waitpid(Id, &st, WNOHANG);
  if (r == Id) {
    Reaped = true;
    // A child ended by a signal keeps ExitCode at -1.
    if (WIFEXITED(st)) ExitCode = WEXITSTATUS(st);
    Signalled = WIFSIGNALED(st);
    return false;
  }
  return true;
}

bool TChild::WaitExit(int timeoutMs) {
  return WaitFor([&] { return !Running(); }, timeoutMs);
}

void TChild::Signal(int sig) {
  if (!Reaped) ::kill(Id, sig);
}

std::string TChild::StderrText() {
  std::ifstream in(ErrFile);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TBitmap32 Grab(Display* d, Window window) {
  if (!window) window = DefaultRootWindow(d);
  XWindowAttributes a;
  TBitmap32 out;
  if (!XGetWindowAttributes(d, window, &a)) return out;
  XImage* img = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return out;
  out.SetSize(a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      // Keeps the low 24 bits and forces alpha opaque: 0x0028A05A becomes 0xFF28A05A.
      out.Pixel(x, y) = 0xFF000000u | uint32_t(p & 0xFFFFFF);
    }
  XDestroyImage(img);
  return out;
}

bool XDoTool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

Window MappedTopLevelOfSize(Display* d, int width, int height) {
  Window found = 0;
  for (Window w : MappedTopLevels(d)) {
    XWindowAttributes a;
    // No early exit: the list runs bottom to top, so the last match is the topmost.
    if (XGetWindowAttributes(d, w, &a) && a.width == width && a.height == height) found = w;
  }
  return found;
}

void MoveClickAndType(int x, int y) {
  XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
  XDoTool("click 1");
  XDoTool("key space");
  for (int i = 0; i < 8; ++i) XDoTool("mousemove_relative 30 5");
}

void SendWindowClose(Display* d, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  // XSendEvent only queues the request; without the flush it could sit in Xlib's buffer while the
  // caller waits for the exit.
  XFlush(d);
}

std::vector<Window> MappedTopLevels(Display* d) {
  std::vector<Window> out;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

std::string PlayerPath() { return LUMISCAPE_PLAYER; }

void WritePackedPlayer(const std::string& path, const std::vector<uint8_t>& container) {
  auto image = ReadFileBytes(PlayerPath());
  WriteSceneFile(path, container, image ? *image : std::vector<uint8_t>{});
  ::chmod(path.c_str(), 0755);
}

}  // namespace lumi::test
