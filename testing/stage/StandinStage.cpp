// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "stage/StandinStage.h"

#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "xsession/ChildProcess.h"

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

}  // namespace

std::string Reply::Header(const std::string& name) const {
  const std::string key = Lower(name) + ": ";
  const std::size_t at = headers.find(key);
  if (at == std::string::npos) return {};
  const std::size_t end = headers.find('\n', at);
  return headers.substr(at + key.size(), end - at - key.size());
}

std::unique_ptr<StandinStage> StandinStage::Start(const StageOptions& options, std::string* error) {
  std::unique_ptr<StandinStage> stage(new StandinStage());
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
  char folder[] = "/tmp/corvane-chromium-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    *error = "no folder for the browser profile";
    return nullptr;
  }
  stage->profile_ = folder;
  stage->browser_ =
      xsession::SpawnProcess(ChromiumCommand(options, stage->profile_, stage->PageUrl()),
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
