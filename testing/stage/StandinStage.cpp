// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "stage/StandinStage.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"

namespace corvane::stage {

namespace {

// The positive decimal number at the start of `text` ("8480/" gives 8480),
// else 0.
int PositiveNumber(const std::string& text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && value > 0 ? value : 0;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

Reply ToReply(const httplib::Result& result) {
  Reply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  for (const auto& [name, value] : result->headers)
    reply.headers += Lower(name) + ": " + value + "\n";
  return reply;
}

// The first line the child writes into `fd`, within `limit`.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + limit;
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

std::vector<std::string> ChromiumCommand(const StageOptions& options, const std::string& profile,
                                         const std::string& url) {
  std::vector<std::string> command = {"chromium",
                                      "--no-sandbox",
                                      "--test-type",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--force-color-profile=srgb",
                                      "--disable-popup-blocking",
                                      "--force-device-scale-factor=1",
                                      "--no-default-browser-check",
                                      "--password-store=basic",
                                      "--user-data-dir=" + profile};
  if (!options.windowPosition.empty())
    command.push_back("--window-position=" + options.windowPosition);
  if (!options.windowSize.empty()) command.push_back("--window-size=" + options.windowSize);
  command.push_back(url);
  return command;
}

// Firefox's settings for the stage, written as the profile's user.js: the
// page at exact pixels and its pop-ups allowed, and nothing that opens,
// asks or shows a bar of its own (a bar above the page would move the
// game picture) or reaches the network.
constexpr const char* kFirefoxPrefs[][2] = {
    // Pop-ups the page opens without a click (the game's prompt windows),
    // and their resizing to the prompt's size.
    {"dom.disable_open_during_load", "false"},
    {"dom.disable_window_move_resize", "false"},
    {"browser.link.open_newwindow.restriction", "2"},
    // 100 % zoom at device scale 1 whatever the desktop's DPI, and colours
    // as the page gives them.
    {"layout.css.devPixelsPerPx", "\"1.0\""},
    {"ui.textScaleFactor", "100"},
    {"browser.zoom.siteSpecific", "false"},
    {"gfx.color_management.mode", "0"},
    {"toolkit.cosmeticAnimations.enabled", "false"},
    // No first-run, welcome or what's-new pages, no default-browser question.
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"startup.homepage_welcome_url", "\"\""},
    {"startup.homepage_welcome_url.additional", "\"\""},
    {"startup.homepage_override_url", "\"\""},
    {"browser.aboutwelcome.enabled", "false"},
    {"trailhead.firstrun.didSeeAboutWelcome", "true"},
    {"browser.startup.firstrunSkipsHomepage", "true"},
    {"browser.uitour.enabled", "false"},
    {"browser.toolbars.bookmarks.visibility", "\"never\""},
    {"browser.translations.enable", "false"},
    {"browser.tabs.warnOnClose", "false"},
    {"browser.warnOnQuit", "false"},
    {"signon.rememberSignons", "false"},
    // No session restore and no "Open previous tabs?" bar.
    {"browser.startup.page", "0"},
    {"browser.sessionstore.resume_from_crash", "false"},
    {"browser.sessionstore.max_resumed_crashes", "0"},
    {"browser.startup.couldRestoreSession.count", "-1"},
    // No updates, telemetry, data-reporting notice or other background
    // traffic.
    {"app.update.auto", "false"},
    {"app.update.checkInstallTime", "false"},
    {"app.update.disabledForTesting", "true"},
    {"extensions.update.enabled", "false"},
    {"browser.search.update", "false"},
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"datareporting.policy.dataSubmissionPolicyBypassNotification", "true"},
    {"datareporting.policy.firstRunURL", "\"\""},
    {"datareporting.healthreport.uploadEnabled", "false"},
    {"toolkit.telemetry.enabled", "false"},
    {"toolkit.telemetry.unified", "false"},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
    {"browser.newtabpage.enabled", "false"},
    {"browser.newtabpage.activity-stream.feeds.telemetry", "false"},
    {"browser.newtabpage.activity-stream.telemetry", "false"},
    {"browser.ping-centre.telemetry", "false"},
    {"browser.safebrowsing.malware.enabled", "false"},
    {"browser.safebrowsing.phishing.enabled", "false"},
    {"browser.safebrowsing.downloads.enabled", "false"},
    {"network.captive-portal-service.enabled", "false"},
    {"network.connectivity-service.enabled", "false"},
    {"network.dns.disablePrefetch", "true"},
    {"network.prefetch-next", "false"},
    {"services.settings.server", "\"http://127.0.0.1:9/\""},
    {"captivedetect.canonicalURL", "\"\""},
    // Fewer processes on a small machine.
    {"fission.autostart", "false"},
    {"dom.ipc.processCount", "1"},
};

bool WriteFirefoxProfile(const std::string& profile) {
  std::ofstream out(profile + "/user.js");
  for (const auto& [name, value] : kFirefoxPrefs)
    out << "user_pref(\"" << name << "\", " << value << ");\n";
  return static_cast<bool>(out.flush());
}

std::vector<std::string> FirefoxCommand(const StageOptions& options, const std::string& profile,
                                        const std::string& url) {
  // On the X display it is given even when the session around offers
  // Wayland; no crash reporter.
  std::vector<std::string> command = {"env",
                                      "-u",
                                      "WAYLAND_DISPLAY",
                                      "MOZ_ENABLE_WAYLAND=0",
                                      "MOZ_CRASHREPORTER_DISABLE=1",
                                      "firefox-esr",
                                      "--no-remote",
                                      "--new-instance",
                                      "--profile",
                                      profile};
  const std::size_t comma = options.windowSize.find(',');
  if (comma != std::string::npos) {
    command.insert(command.end(), {"--width", options.windowSize.substr(0, comma), "--height",
                                   options.windowSize.substr(comma + 1)});
  }
  command.push_back(url);
  return command;
}

// "x,y" as a point; nullopt when it is not two whole numbers.
std::optional<ScreenPoint> ParsePosition(const std::string& position) {
  const std::size_t comma = position.find(',');
  if (comma == std::string::npos) return std::nullopt;
  ScreenPoint p;
  const char* const text = position.data();
  const char* const end = text + position.size();
  if (std::from_chars(text, text + comma, p.x).ptr != text + comma ||
      std::from_chars(text + comma + 1, end, p.y).ptr != end) {
    return std::nullopt;
  }
  return p;
}

// Asks the window manager to move the top-level window `w` so that its
// frame's corner lies at `at` (north-west gravity), as a user's drag would.
void MoveWindow(const std::string& display, WindowId w, ScreenPoint at) {
  xsession::TestClient client(display);
  if (!client.Ok()) return;
  const std::uint32_t values[] = {static_cast<std::uint32_t>(at.x),
                                  static_cast<std::uint32_t>(at.y)};
  xcb_configure_window(client.Connection(), static_cast<xcb_window_t>(w),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  client.Sync();
}

}  // namespace

const char* BrowserName(Browser browser) {
  switch (browser) {
    case Browser::kChromium:
      return "chromium";
    case Browser::kFirefox:
      return "firefox";
    case Browser::kDefault:
      break;
  }
  return "default";
}

std::string WindowTitle(Browser browser, const std::string& pageTitle) {
  switch (browser) {
    case Browser::kChromium:
      return pageTitle + " - Chromium";
    case Browser::kFirefox:
      return pageTitle + " \u2014 Mozilla Firefox";
    case Browser::kDefault:
      break;
  }
  return pageTitle;
}

std::string WindowClass(Browser browser) {
  switch (browser) {
    case Browser::kChromium:
      return "Chromium";
    case Browser::kFirefox:
      return "firefox-esr";
    case Browser::kDefault:
      break;
  }
  return {};
}

std::string Reply::Header(const std::string& name) const {
  const std::string key = Lower(name) + ": ";
  const std::size_t at = headers.find(key);
  if (at == std::string::npos) return {};
  const std::size_t end = headers.find('\n', at);
  return headers.substr(at + key.size(), end - at - key.size());
}

std::unique_ptr<StandinStage> StandinStage::Start(const StageOptions& options, std::string* error) {
  std::unique_ptr<StandinStage> stage(new StandinStage());
  stage->options_ = options;
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "pipe failed";
    return nullptr;
  }
  std::vector<std::string> server = {options.serverPath, "--port", "0"};
  server.insert(server.end(), options.serverArgs.begin(), options.serverArgs.end());
  stage->server_ = xsession::SpawnProcess(server, "", fds[1]);
  close(fds[1]);
  // The server prints the address it serves on.
  const std::string line = ReadLine(fds[0], std::chrono::seconds(10));
  close(fds[0]);
  // "standin-server: http://127.0.0.1:PORT/": the digits after the last colon.
  const std::size_t colon = line.rfind(':');
  std::string port = colon == std::string::npos ? std::string() : line.substr(colon + 1);
  port.resize(std::min(port.size(), port.find_first_not_of("0123456789")));
  if ((stage->port_ = PositiveNumber(port)) <= 0) {
    *error = "standin-server did not start (" + options.serverPath + ")";
    return nullptr;
  }

  if (options.browser == Browser::kDefault) {
    stage->browser_ =
        xsession::SpawnProcess({"xdg-open", stage->PageUrl()}, options.display, -1, true);
    return stage;
  }
  std::string folder = std::string("/tmp/corvane-") + BrowserName(options.browser) + "-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    *error = "no folder for the browser profile";
    return nullptr;
  }
  stage->profile_ = folder;
  const bool firefox = options.browser == Browser::kFirefox;
  if (firefox && !WriteFirefoxProfile(stage->profile_)) {
    *error = "cannot write the Firefox profile in " + stage->profile_;
    return nullptr;
  }
  stage->browser_ =
      xsession::SpawnProcess(firefox ? FirefoxCommand(options, stage->profile_, stage->PageUrl())
                                     : ChromiumCommand(options, stage->profile_, stage->PageUrl()),
                             options.display, -1, /*ownGroup=*/true);
  return stage;
}

StandinStage::~StandinStage() {
  const pid_t group = browser_;
  xsession::StopProcess(browser_, /*group=*/true);
  xsession::StopProcess(server_);
  // The browser's helpers may still write into the profile for a moment
  // after the group was told to stop.
  if (group > 0) xsession::WaitFor([&] { return kill(-group, 0) != 0; }, std::chrono::seconds(3));
  for (int attempt = 0; attempt < 3 && !profile_.empty(); ++attempt) {
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
    if (!ignored) profile_.clear();
  }
}

std::string StandinStage::PageUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

WindowId StandinStage::WaitForGameWindow(const Platform& platform,
                                         std::chrono::milliseconds limit) const {
  WindowId found = kNoWindow;
  xsession::WaitFor(
      [&] {
        for (WindowId w : platform.TopLevelWindows()) {
          if (platform.WindowText(w).starts_with(kGamePageTitle) && platform.IsVisible(w)) {
            found = w;
            return true;
          }
        }
        return false;
      },
      limit);
  if (found == kNoWindow || options_.browser != Browser::kFirefox ||
      options_.windowPosition.empty()) {
    return found;
  }
  const std::optional<ScreenPoint> at = ParsePosition(options_.windowPosition);
  if (!at) return found;
  const char* own = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  MoveWindow(options_.display.empty() && own != nullptr ? own : options_.display, found, *at);
  // Placed once the window manager has moved the frame there.
  xsession::WaitFor(
      [&] {
        const std::optional<ScreenRect> r = platform.WindowRect(found);
        return r && r->left == at->x && r->top == at->y;
      },
      std::chrono::seconds(5));
  return found;
}

Reply StandinStage::Get(const std::string& path) const {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Get(path.c_str()));
}

Reply StandinStage::Post(const std::string& path, const std::string& body) const {
  httplib::Client client("127.0.0.1", port_);
  return ToReply(client.Post(path.c_str(), body, "text/plain"));
}

bool StandinStage::Control(const std::string& query) const {
  return Post("/control?" + query).status == 200;
}

Bitmap StandinStage::Frame(std::string* version, const std::string& path) const {
  const Reply reply = Get(path + "have=");
  const int w = PositiveNumber(reply.Header("x-width"));
  const int h = PositiveNumber(reply.Header("x-height"));
  if (reply.status != 200 || w <= 0 || h <= 0 ||
      reply.body.size() != static_cast<std::size_t>(w) * h * 4) {
    return {};
  }
  if (version != nullptr) *version = reply.Header("x-version");
  Bitmap out(w, h);
  const auto* bytes = reinterpret_cast<const unsigned char*>(reply.body.data());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, bytes += 4)
      out.Set(x, y, MakePixel(bytes[0], bytes[1], bytes[2]));
  }
  return out;
}

}  // namespace corvane::stage
