// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/server/StandinServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "standin/server/Page.h"

namespace corvane::standin {

namespace {

// FNV-1a over the pixels: the version the page asks about.
std::string VersionOf(const Bitmap& picture) {
  // Each pixel's whole value is folded in row by row, so a change to any pixel changes the
  // version; the page sends it back as "have" to skip frames it already shows.
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < picture.Height(); ++y) {
    const Pixel* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      h = (h ^ row[x]) * 1099511628211ull;
    }
  }
  // Sixteen hex digits plus the terminator; %016llx pads with zeros, so every version string has
  // the same length.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Rows of RGBA bytes, as a canvas's ImageData takes them.
std::string Rgba(const Bitmap& picture) {
  // Four bytes per pixel, sized up front; casting the width to size_t first keeps width times
  // height times four out of int arithmetic.
  std::string out(static_cast<std::size_t>(picture.Width()) * picture.Height() * 4, '\0');
  std::size_t i = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const Pixel* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      // Red sits in bits 16..23, green in 8..15 and blue in 0..7; for example 0x00112233 becomes
      // the bytes 11 22 33 FF. Alpha is always written as 255, so the canvas draws the picture
      // opaque.
      out[i++] = static_cast<char>((row[x] >> 16) & 0xFF);
      out[i++] = static_cast<char>((row[x] >> 8) & 0xFF);
      out[i++] = static_cast<char>(row[x] & 0xFF);
      out[i++] = static_cast<char>(0xFF);
    }
  }
  return out;
}

// Answers a frame request: 204 when the page already shows this version.
void SendPicture(const Bitmap& picture, const httplib::Request& req, httplib::Response& res) {
  const std::string version = VersionOf(picture);
  // The size and version headers go out with the 204 as well, so the page learns the current
  // version even when no body is sent.
  res.set_header("X-Width", std::to_string(picture.Width()));
  res.set_header("X-Height", std::to_string(picture.Height()));
  res.set_header("X-Version", version);
  // A missing "have" reads as an empty string, which never equals the 16-digit version, so the
  // first request always gets the pixels.
  if (req.get_param_value("have") == version) {
    res.status = 204;
    return;
  }
  res.set_content(Rgba(picture), "application/octet-stream");
}

// Reads an integer query parameter. A missing, empty or unparsable value, or one out of int range,
// gives the fallback; std::stoi takes leading digits, so "3x" reads as 3.
int IntParam(const httplib::Request& req, const char* name, int fallback) {
  const std::string text = req.get_param_value(name);
  if (text.empty()) return fallback;
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

// Prompt kinds are indices into kAllPrompts, from 0 up to its size minus one.
bool ValidKind(int kind) {
  return kind >= 0 && kind < static_cast<int>(std::size(kAllPrompts));
}

void JsonRect(std::ostringstream& o, const Rect& r) {
  o << '[' << r.x1 << ',' << r.y1 << ',' << r.x2 << ',' << r.y2 << ']';
}

void JsonPoint(std::ostringstream& o, const Point& p) {
  o << '[' << p.x << ',' << p.y << ']';
}

}  // namespace

// Prefix tests: any 127.x.y.z address, IPv6 ::1, and IPv4-mapped forms such as ::ffff:127.0.0.1.
bool IsLoopbackAddress(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

StandinServer::StandinServer(const Options& options)
    : game_(options), http_(std::make_unique<httplib::Server>()) {
  Register();
}

StandinServer::~StandinServer() {
  Stop();
}

// Port 0 lets the library pick a free port and return it; a fixed port reports itself on success.
// Both bind only 127.0.0.1.
int StandinServer::Start(int port) {
  int bound = -1;
  if (port == 0) {
    bound = http_->bind_to_any_port("127.0.0.1");
  } else if (http_->bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  // On a failed bind no thread is started, so Stop and the destructor find nothing to join.
  if (bound <= 0) return -1;
  // running_ is set before the clock thread starts; otherwise RunClock could read false and return
  // at once.
  running_ = true;
  clock_ = std::thread([this] { RunClock(); });
  serving_ = std::thread([this] { http_->listen_after_bind(); });
  return bound;
}

void StandinServer::Stop() {
  if (serving_.joinable()) {
    // The listener is stopped and joined first, so no request handler touches game_ while the
    // clock winds down.
    http_->stop();
    serving_.join();
  }
  // Clearing running_ ends RunClock's loop at its next check, after at most one frame's sleep.
  running_ = false;
  if (clock_.joinable()) clock_.join();
}

void StandinServer::RunClock() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::uint64_t done = 0;
  while (running_) {
    // Deadlines are computed from the start time rather than by adding a period each round, so
    // rounding does not pile up: at 60 frames a second frame 1 is due at 16666 µs and frame 2 at
    // 33333 µs.
    const auto next = start + std::chrono::microseconds((done + 1) * 1000000 / kFramesPerSecond);
    std::this_thread::sleep_until(next);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    // This is the number of frames owed by now. After a late wake at 50000 µs, due is 3, so a
    // single Step advances the game by every frame missed instead of by one.
    const std::uint64_t due = static_cast<std::uint64_t>(elapsed) * kFramesPerSecond / 1000000;
    if (due > done) {
      std::lock_guard lock(mutex_);
      game_.Step(static_cast<int>(due - done));
      done = due;
    }
  }
}

void StandinServer::Register() {
  // This runs before routing: peers that are not on loopback get 403 and never reach a handler.
  http_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (IsLoopbackAddress(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 403;
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    // Every answer, pages and frames included, tells the browser not to cache, because the same
    // URLs return changing pictures.
    res.set_header("Cache-Control", "no-store");
  });

  http_->Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(GamePage(kPageTitle, kPictureLeft, kPictureTop, kGameWidth, kGameHeight),
                    "text/html; charset=utf-8");
  });
  http_->Get("/prompt", [](const httplib::Request& req, httplib::Response& res) {
    // A missing kind becomes -1, which ValidKind rejects, giving 404.
    const int kind = IntParam(req, "kind", -1);
    if (!ValidKind(kind)) {
      res.status = 404;
      return;
    }
    const PromptLayout& l = LayoutOf(static_cast<PromptKind>(kind));
    res.set_content(PromptPage(l.title, kind, l.width, l.height), "text/html; charset=utf-8");
  });
  http_->Get("/frame", [this](const httplib::Request& req, httplib::Response& res) {
    Bitmap picture;
    std::string prompts;
    {
      std::lock_guard lock(mutex_);
      game_.Render(picture);
      for (PromptKind k : game_.OpenPrompts()) {
        const PromptLayout& l = LayoutOf(k);
        if (!prompts.empty()) prompts += ',';
        // X-Prompts lists the open prompts as kind:width:height separated by commas, e.g.
        // "2:300:120,4:250:90"; it is empty when none is open.
        prompts += std::to_string(static_cast<int>(k)) + ':' + std::to_string(l.width) + ':' +
                   std::to_string(l.height);
      }
    }
    res.set_header("X-Prompts", prompts);
    SendPicture(picture, req, res);
  });
  http_->Get("/prompt-frame", [this](const httplib::Request& req, httplib::Response& res) {
    const int kind = IntParam(req, "kind", -1);
    Bitmap picture;
    {
      std::lock_guard lock(mutex_);
      if (ValidKind(kind) && game_.PromptOpen(static_cast<PromptKind>(kind))) {
        picture = game_.RenderPrompt(static_cast<PromptKind>(kind));
      }
    }
    // The picture stays unrendered both for an invalid kind and for a closed prompt, and this
    // width-0 test answers 404 for both.
    if (picture.Width() == 0) {
      res.status = 404;
      return;
    }
    SendPicture(picture, req, res);
  });
  http_->Post("/input", [this](const httplib::Request& req, httplib::Response& res) {
    // This always answers ok; Input drops malformed lines silently.
    Input(req.body);
    res.set_content("ok", "text/plain");
  });
  http_->Get("/truth", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(TruthJson(), "application/json");
  });
  http_->Post("/control", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string what = req.get_param_value("do");
    // One value serves every command: screen is read first, then kind, then form, each one falling
    // back to the next, and the result is -1 when none is given.
    const int a = IntParam(req, "screen", IntParam(req, "kind", IntParam(req, "form", -1)));
    const std::string error = Control(what, a);
    // Control returns an empty string on success, so any text it returns is the error message sent
    // with the 400.
    if (!error.empty()) res.status = 400;
    res.set_content(error.empty() ? "ok" : error, "text/plain");
  });
}

void StandinServer::Picture(Bitmap& out, std::vector<PromptKind>& prompts) {
  // This is the same locked render as /frame, for a front end in the same process; the prompts are
  // copied under the same lock, so they match the picture.
  std::lock_guard lock(mutex_);
  game_.Render(out);
  prompts = game_.OpenPrompts();
}

Bitmap StandinServer::PromptPicture(PromptKind kind) {
  std::lock_guard lock(mutex_);
  // A closed prompt yields an empty Bitmap instead of a render.
  if (!game_.PromptOpen(kind)) return {};
  return game_.RenderPrompt(kind);
}

void StandinServer::Input(const std::string& body) {
  std::istringstream lines(body);
  std::string line;
  // The whole body runs under one lock, so a batch like "d 10 20\nm 12 22\nu 12 22" reaches the
  // game in order with no clock step in between.
  std::lock_guard lock(mutex_);
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    // The first word picks the event; lines with any other first word are ignored.
    if (kind == "d" || kind == "m" || kind == "u") {
      Point p;
      // A line with missing or non-numeric coordinates is skipped, and the rest of the body still
      // runs.
      if (!(in >> p.x >> p.y)) continue;
      if (kind == "d") game_.MouseDown(p);
      if (kind == "m") game_.MouseMove(p);
      if (kind == "u") game_.MouseUp(p);
    } else if (kind == "pd" || kind == "pu") {
      int prompt = -1;
      Point p;
      // Prompt events also need a valid kind; without one the line is skipped.
      if (!(in >> prompt >> p.x >> p.y) || !ValidKind(prompt)) continue;
      if (kind == "pd") game_.PromptMouseDown(static_cast<PromptKind>(prompt), p);
      if (kind == "pu") game_.PromptMouseUp(static_cast<PromptKind>(prompt), p);
    }
  }
}

std::string StandinServer::Control(const std::string& what, int a) {
  std::lock_guard lock(mutex_);
  // Each branch checks its own range: goto takes 0 to kGameOver, end 0 to kScreen, endas 0 to
  // kEndFormCount minus one, and endform also accepts -1. A known command with an out-of-range
  // value falls through to "unknown control".
  if (what == "goto" && a >= 0 && a <= static_cast<int>(ScreenKind::kGameOver)) {
    game_.GoTo(static_cast<ScreenKind>(a));
  } else if (what == "newgame") {
    game_.NewGame();
  } else if (what == "ready") {
    game_.MakeReady();
  } else if (what == "prompt" && ValidKind(a)) {
    game_.OpenPrompt(static_cast<PromptKind>(a));
  } else if (what == "close" && ValidKind(a)) {
    game_.ClosePrompt(static_cast<PromptKind>(a));
  } else if (what == "end" && a >= 0 && a <= static_cast<int>(GameOverForm::kScreen)) {
    game_.EndGame(static_cast<GameOverForm>(a));
  } else if (what == "endas" && a >= 0 && a < kEndFormCount) {
    game_.EndGameAs(static_cast<EndForm>(a));
  } else if (what == "endform" && a >= -1 && a < kEndFormCount) {
    game_.SetEndForm(a);
  } else {
    return "unknown control";
  }
  return {};
}

std::string StandinServer::TruthJson() {
  GroundTruth t;
  std::uint64_t frame = 0;
  int phase = 0;
  {
    std::lock_guard lock(mutex_);
    // The truth, frame and phase are copied under one lock so they describe the same frame; the
    // JSON is built afterwards without holding it.
    t = game_.Truth();
    frame = game_.Frame();
    phase = static_cast<int>(game_.Phase());
  }
  std::ostringstream o;
  o << "{\"frame\":" << frame << ",\"screen\":" << static_cast<int>(t.screen)
    << ",\"phase\":" << phase << ",\"layoutKind\":" << t.layoutKind << ",\"origin\":";
  JsonPoint(o, t.origin);
  o << ",\"state\":\"" << t.state << "\",\"clickRects\":[";
  for (std::size_t i = 0; i < t.clickRects.size(); ++i) {
    if (i > 0) o << ',';
    JsonRect(o, t.clickRects[i]);
  }
  o << "],\"cellValues\":[";
  for (std::size_t i = 0; i < t.cellValues.size(); ++i)
    o << (i > 0 ? "," : "") << t.cellValues[i];
  o << "],\"cellProbe\":[";
  for (std::size_t i = 0; i < t.cellProbe.size(); ++i)
    o << (i > 0 ? "," : "") << t.cellProbe[i];
  o << "],\"blockers\":[";
  for (std::size_t i = 0; i < t.blockers.size(); ++i) {
    const BlockerTruth& b = t.blockers[i];
    o << (i > 0 ? "," : "") << "{\"template\":" << b.templateId << ",\"probe\":" << b.probe
      << ",\"drawn\":";
    JsonRect(o, b.drawn);
    o << ",\"reader\":";
    JsonRect(o, b.reader);
    o << '}';
  }
  o << "],\"pucks\":[";
  for (std::size_t i = 0; i < t.pucks.size(); ++i) {
    o << (i > 0 ? "," : "");
    JsonPoint(o, t.pucks[i]);
  }
  o << "],\"puckRed\":[";
  for (std::size_t i = 0; i < t.puckRed.size(); ++i)
    o << (i > 0 ? "," : "") << (t.puckRed[i] ? "true" : "false");
  // Optional values are written as JSON null when absent.
  o << "],\"readyPuck\":";
  if (t.readyPuck) {
    JsonPoint(o, *t.readyPuck);
  } else {
    o << "null";
  }
  o << ",\"readyPuckRed\":" << (t.readyPuckRed ? "true" : "false") << ",\"overlay\":";
  if (t.overlay) {
    JsonRect(o, *t.overlay);
  } else {
    o << "null";
  }
  o << ",\"score\":" << t.score << ",\"tokensWon\":" << t.tokensWon
    << ",\"shotsLeft\":" << t.shotsLeft << ",\"gamesFinished\":" << t.gamesFinished
    << ",\"playerShots\":" << t.playerShots << ",\"lastRestCell\":" << t.lastRestCell
    << ",\"finishedScores\":[";
  for (std::size_t i = 0; i < t.finishedScores.size(); ++i)
    o << (i > 0 ? "," : "") << t.finishedScores[i];
  o << "],\"ends\":[";
  for (std::size_t i = 0; i < t.ends.size(); ++i) {
    o << (i > 0 ? "," : "") << "{\"form\":" << static_cast<int>(t.ends[i].form)
      << ",\"score\":" << t.ends[i].score << ",\"tokens\":" << t.ends[i].tokens << '}';
  }
  o << "],\"answers\":[";
  for (std::size_t i = 0; i < t.answers.size(); ++i) {
    // Each answer becomes a two-element array: the first value cast to int, then the second.
    o << (i > 0 ? "," : "") << '[' << static_cast<int>(t.answers[i].first) << ','
      << t.answers[i].second << ']';
  }
  o << "],\"prompts\":[";
  for (std::size_t i = 0; i < t.prompts.size(); ++i)
    o << (i > 0 ? "," : "") << static_cast<int>(t.prompts[i]);
  // The picture block repeats the page's placement constants, so a client can turn game-picture
  // coordinates into page coordinates by adding left and top.
  o << "],\"picture\":{\"left\":" << kPictureLeft << ",\"top\":" << kPictureTop
    << ",\"width\":" << kGameWidth << ",\"height\":" << kGameHeight << "}}";
  return o.str();
}

}  // namespace corvane::standin
