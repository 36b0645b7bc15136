// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "standin/server/Page.h"

#include <string_view>

namespace corvane::standin {

namespace {

// Replaces every "{{name}}" in `text` with `value`.
std::string Fill(std::string text, std::string_view name, const std::string& value) {
  // The search resumes just past the inserted value, so a value that itself contains the key is
  // not scanned again; Fill("a{{x}}b", "x", "1") gives "a1b".
  const std::string key = "{{" + std::string(name) + "}}";
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

// Only &, <, > and " are replaced; it is applied to the title, which lands both in the title
// element and nowhere inside quotes of the script.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Shared by both pages: draws the raw RGBA frames that `frameUrl` answers
// into the canvas (only when the picture changed), and sends the pointer's
// events in order, one request at a time.
constexpr const char* kScript = R"JS(
const canvas = document.getElementById('picture');
const context = canvas.getContext('2d', {alpha: false});
context.imageSmoothingEnabled = false;
let version = '';
let queue = [];
let sending = false;

async function flush() {
  if (sending || queue.length === 0) return;
  sending = true;
  const body = queue.join('\n');
  queue = [];
  try {
    await fetch('/input', {method: 'POST', body: body});
  } catch (e) {
  }
  sending = false;
  flush();
}

function point(e) {
  const r = canvas.getBoundingClientRect();
  return Math.floor(e.clientX - r.left) + ' ' + Math.floor(e.clientY - r.top);
}

function send(line) {
  queue.push(line);
  flush();
}

async function poll() {
  let delay = 33;
  try {
    const r = await fetch(frameUrl() + '&have=' + version, {cache: 'no-store'});
    if (r.status === 200) {
      const w = Number(r.headers.get('X-Width'));
      const h = Number(r.headers.get('X-Height'));
      const data = new Uint8ClampedArray(await r.arrayBuffer());
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        canvas.style.width = w + 'px';
        canvas.style.height = h + 'px';
      }
      context.putImageData(new ImageData(data, w, h), 0, 0);
      version = r.headers.get('X-Version');
    }
    if (!answered(r)) return;
  } catch (e) {
    delay = 200;
  }
  setTimeout(poll, delay);
}

canvas.addEventListener('pointerdown', (e) => {
  if (e.button !== 0) return;
  canvas.setPointerCapture(e.pointerId);
  e.preventDefault();
  send(down + ' ' + point(e));
});
canvas.addEventListener('pointermove', (e) => {
  if (move) send(move + ' ' + point(e));
});
canvas.addEventListener('pointerup', (e) => {
  if (e.button !== 0) return;
  send(up + ' ' + point(e));
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
poll();
)JS";

// The canvas sits at the given left/top offset inside the page, and the same offsets place each
// prompt pop-up at 90, 120 pixels further in relative to the browser window's screen position;
// pop-ups are keyed by kind and reopened if the user closed one still listed.
constexpr const char* kGamePage = R"HTML(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>{{title}}</title>
<style>
  html, body { margin: 0; padding: 0; background: #f5f5f5; overflow: hidden; }
  #header { position: absolute; left: 0; top: 0; right: 0; height: 40px; background: #2b5797;
            color: #fff; font: bold 20px sans-serif; line-height: 40px; padding-left: 12px; }
  canvas { position: absolute; left: {{left}}px; top: {{top}}px; width: {{width}}px;
           height: {{height}}px; image-rendering: pixelated; user-select: none;
           touch-action: none; }
</style>
</head>
<body>
<div id="header">pogo</div>
<canvas id="picture" width="{{width}}" height="{{height}}"></canvas>
<script>
const down = 'd', move = 'm', up = 'u';
function frameUrl() { return '/frame?'; }
const popups = new Map();

// X-Prompts lists the open prompts as "kind:width:height", oldest first:
// each gets a pop-up window, and a pop-up whose prompt closed is closed.
function answered(r) {
  if (r.status !== 200 && r.status !== 204) return true;
  const open = new Map();
  for (const item of (r.headers.get('X-Prompts') || '').split(',')) {
    if (item === '') continue;
    const [kind, w, h] = item.split(':').map(Number);
    open.set(kind, [w, h]);
  }
  for (const [kind, popup] of popups) {
    if (!open.has(kind) || popup.closed) {
      if (!popup.closed) popup.close();
      popups.delete(kind);
    }
  }
  for (const [kind, [w, h]] of open) {
    if (popups.has(kind)) continue;
    const left = window.screenX + {{left}} + 90;
    const top = window.screenY + {{top}} + 120;
    const popup = window.open('/prompt?kind=' + kind, 'prompt' + kind,
        'popup,width=' + w + ',height=' + h + ',left=' + left + ',top=' + top);
    if (popup) popups.set(kind, popup);
  }
  return true;
}
{{script}}
</script>
</body>
</html>
)HTML";

// The prompt page sends presses as "pd kind" and releases as "pu kind" with no move events, polls
// its own frame URL, and stops polling and closes itself when that URL answers 404.
constexpr const char* kPromptPage = R"HTML(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>{{title}}</title>
<style>
  html, body { margin: 0; padding: 0; background: #d4d0c8; overflow: hidden; }
  canvas { position: absolute; left: 0; top: 0; width: {{width}}px; height: {{height}}px;
           image-rendering: pixelated; user-select: none; touch-action: none; }
</style>
</head>
<body>
<canvas id="picture" width="{{width}}" height="{{height}}"></canvas>
<script>
const kind = {{kind}};
const down = 'pd ' + kind, move = '', up = 'pu ' + kind;
function frameUrl() { return '/prompt-frame?kind=' + kind; }
// The window's page area takes the picture's size exactly.
window.addEventListener('load', () => {
  const dw = {{width}} - window.innerWidth, dh = {{height}} - window.innerHeight;
  if (dw !== 0 || dh !== 0) window.resizeBy(dw, dh);
});
// The prompt closed: so does its window.
function answered(r) {
  if (r.status === 404) {
    window.close();
    return false;
  }
  return true;
}
{{script}}
</script>
</body>
</html>
)HTML";

}  // namespace

// Each placeholder is replaced at every occurrence, which matters for left and top: they appear
// both in the canvas style and in the pop-up placement script.
std::string GamePage(const std::string& title, int left, int top, int width, int height) {
  std::string page = Fill(kGamePage, "script", kScript);
  page = Fill(page, "title", Escape(title));
  page = Fill(page, "left", std::to_string(left));
  page = Fill(page, "top", std::to_string(top));
  page = Fill(page, "width", std::to_string(width));
  return Fill(page, "height", std::to_string(height));
}

// The kind number is written straight into the script as a numeric constant and also into the
// frame URL the page polls.
std::string PromptPage(const std::string& title, int kind, int width, int height) {
  std::string page = Fill(kPromptPage, "script", kScript);
  page = Fill(page, "title", Escape(title));
  page = Fill(page, "kind", std::to_string(kind));
  page = Fill(page, "width", std::to_string(width));
  return Fill(page, "height", std::to_string(height));
}

}  // namespace corvane::standin
