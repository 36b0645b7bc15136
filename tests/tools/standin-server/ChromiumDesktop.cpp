#include "tools/standin-server/ChromiumDesktop.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace corvane::browsertest {

namespace {

// Chromium adds " - Chromium" to this title, so Start matches the combined string.
constexpr const char* kPageTitle = "Shuffle Bump - Pogo.com Games";

// Registered before main, so that GoogleTest tears it down at the end.
ChromiumDesktop* const TheDesktop =
    static_cast<ChromiumDesktop*>(::testing::AddGlobalTestEnvironment(new ChromiumDesktop));
// Set before Start runs, so Instance tries to start the desktop at most once per process.
bool Started = false;

// A failed request yields a default Reply. Header names are lowercased and joined as "name: value"
// lines, so Reply::Header can find them by plain substring search whatever case it is given.
Reply ToReply(const httplib::Result& result) {
  Reply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  for (const auto& [name, value] : result->headers) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    reply.headers += lower + ": " + value + "\n";
  }
  return reply;
}

// The first line the child writes into `fd`, within `limit`.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + limit;
  // Reads chunks of up to 128 bytes until a newline arrives, the deadline passes, or poll or read
  // reports nothing. Bytes after the newline are kept, so the result can hold more than one line.
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[128];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  return line;
}

}  // namespace

// Lowercases "name: ", finds its first occurrence and returns the text up to the next newline, or
// empty if absent; for headers "x-width: 480\n", Header("X-Width") gives "480".
std::string Reply::Header(const std::string& name) const {
  const std::string key = name + ": ";
  std::string lower = key;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::size_t at = headers.find(lower);
  if (at == std::string::npos) return {};
  const std::size_t end = headers.find('\n', at);
  return headers.substr(at + lower.size(), end - at - lower.size());
}

// On failure it prints the reason, tears down the partly started desktop and aborts, so no test
// runs without a desktop.
ChromiumDesktop& ChromiumDesktop::Instance() {
  if (!Started) {
    Started = true;
    std::string error;
    if (!TheDesktop->Start(&error)) {
      std::fprintf(stderr, "cannot start Chromium with the stand-in: %s\n", error.c_str());
      TheDesktop->TearDown();
      std::abort();
    }
  }
  return *TheDesktop;
}

bool ChromiumDesktop::Start(std::string* error) {
  xserver_ = xsession::XServer::Start({.window_manager = true, .extra = {}}, error);
  if (!xserver_) return false;

  int fds[2];
  if (pipe(fds) != 0) {
    *error = "pipe failed";
    return false;
  }
  server_ = xsession::SpawnProcess(
      {STANDIN_SERVER_PATH, "--port", "0", "--start", "table", "--quiet", "--seed", "3", "--shots",
       "3", "--game-over", "panel", "--exit-after", "1800"},
      "", fds[1]);
  // Closing the parent's write end lets ReadLine see end of file if the server exits without
  // printing.
  close(fds[1]);
  const std::string line = ReadLine(fds[0], std::chrono::seconds(10));
  close(fds[0]);
  // The port is the number after the last colon: a line ending ":41234\n" gives atoi("41234\n") =
  // 41234. A non-number gives 0, which counts as failure.
  const std::size_t colon = line.rfind(':');
  if (colon == std::string::npos || (port_ = std::atoi(line.c_str() + colon + 1)) <= 0) {
    *error = "standin-server did not start";
    return false;
  }

  // mkdtemp fills in the XXXXXX in place, giving each run an empty profile folder.
  char folder[] = "/tmp/corvane-chromium-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    *error = "no folder for the browser profile";
    return false;
  }
  profile_ = folder;
  // Own process group so TearDown can stop the browser and its helper processes together.
  chromium_ = xsession::SpawnProcess(
      {"chromium", "--no-sandbox", "--test-type", "--disable-gpu", "--disable-quic",
       "--no-first-run", "--disable-background-networking", "--disable-component-update",
       "--disable-sync", "--force-color-profile=srgb", "--disable-popup-blocking",
       "--force-device-scale-factor=1", "--no-default-browser-check", "--password-store=basic",
       "--user-data-dir=" + profile_, "http://127.0.0.1:" + std::to_string(port_) + "/"},
      Display(), -1, /*own_group=*/true);

  platform_ = X11Platform::Connect(Display(), error);
  if (!platform_) return false;
  // The matching window is remembered in game_window_ even before it is visible; the poll keeps
  // going until it is visible or 60 seconds pass.
  const bool shown = xsession::WaitFor(
      [&] {
        for (WindowId w : platform_->TopLevelWindows()) {
          const std::string title = platform_->WindowText(w);
          if (title == std::string(kPageTitle) + " - Chromium") {
            game_window_ = w;
            return platform_->IsVisible(w);
          }
        }
        return false;
      },
      std::chrono::seconds(60));
  if (!shown) {
    *error = "no Chromium window titled \"" + std::string(kPageTitle) + " - Chromium\"";
    return false;
  }
  // The page draws its first frame.
  const bool drawn = xsession::WaitFor(
      [&] {
        // Captures the window's screen rectangle and searches it for the server's current picture;
        // a window without a rectangle keeps the wait going.
        const std::optional<ScreenRect> r = platform_->WindowRect(game_window_);
        return r && FindPicture(platform_->CaptureScreen(r->left, r->top, r->Width(), r->Height()),
                                Frame())
                        .has_value();
      },
      std::chrono::seconds(30));
  if (!drawn) {
    *error = "the page never showed the game picture";
    return false;
  }
  return true;
}

void ChromiumDesktop::TearDown() {
  // The X11 connection is dropped before the X server it talks to is stopped.
  platform_.reset();
  // The pid is copied before StopProcess, so the group id is still at hand for the wait below.
  const pid_t group = chromium_;
  xsession::StopProcess(chromium_, /*group=*/true);
  xsession::StopProcess(server_);
  xserver_.reset();
  // The browser's helpers may still write into the profile for a moment
  // after the group was told to stop.
  if (group > 0) xsession::WaitFor([&] { return kill(-group, 0) != 0; }, std::chrono::seconds(3));
  // Up to three attempts; clearing profile_ on success ends the loop and makes a later TearDown
  // skip the removal.
  for (int attempt = 0; attempt < 3 && !profile_.empty(); ++attempt) {
    std::error_code error;
    std::filesystem::remove_all(profile_, error);
    if (!error) profile_.clear();
  }
}

Reply ChromiumDesktop::Get(const std::string& path) const {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Get(path.c_str()));
}

Reply ChromiumDesktop::Post(const std::string& path, const std::string& body) const {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Post(path.c_str(), body, "text/plain"));
}

bool ChromiumDesktop::Control(const std::string& query) const {
  return Post("/control?" + query).status == 200;
}

Bitmap ChromiumDesktop::Frame(std::string* version, const std::string& path) const {
  const Reply reply = Get(path + "have=");
  const int w = std::atoi(reply.Header("x-width").c_str());
  const int h = std::atoi(reply.Header("x-height").c_str());
  // The body must be exactly w*h*4 bytes: 480 x 490 needs 940800. Any mismatch or non-200 status
  // gives an empty Bitmap.
  if (reply.status != 200 || w <= 0 || h <= 0 ||
      reply.body.size() != static_cast<std::size_t>(w) * h * 4) {
    return {};
  }
  if (version != nullptr) *version = reply.Header("x-version");
  Bitmap out(w, h);
  // Each pixel takes four bytes; the first three go into MakePixel and the fourth is skipped.
  const auto* bytes = reinterpret_cast<const unsigned char*>(reply.body.data());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, bytes += 4)
      out.Set(x, y, MakePixel(bytes[0], bytes[1], bytes[2]));
  }
  return out;
}

// Tries each top-left position, row by row, and compares the picture's first row before the rest.
// It returns the topmost, then leftmost, exact match; an empty picture never matches.
std::optional<ScreenPoint> FindPicture(const Bitmap& screen, const Bitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  if (w == 0 || h == 0) return std::nullopt;
  for (int y = 0; y + h <= screen.Height(); ++y) {
    for (int x = 0; x + w <= screen.Width(); ++x) {
      if (!std::equal(picture.Row(0), picture.Row(0) + w, screen.Row(y) + x)) continue;
      bool all = true;
      for (int r = 1; r < h && all; ++r)
        all = std::equal(picture.Row(r), picture.Row(r) + w, screen.Row(y + r) + x);
      if (all) return ScreenPoint{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace corvane::browsertest
