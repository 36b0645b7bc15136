// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "xsession/TestClient.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "xsession/ChildProcess.h"

namespace corvane::xsession {

namespace {

// With only_if_exists set to 0, the server creates an unknown atom rather than answering XCB_NONE;
// XCB_NONE comes back only when no reply arrives.
xcb_atom_t InternAtom(xcb_connection_t* c, const std::string& name) {
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

std::vector<std::uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  std::vector<std::uint32_t> out;
  // long_length counts 32-bit units, so at most 4096 values are read; the result is empty when the
  // property is missing, is not of format 32, or the request fails.
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  if (reply != nullptr && reply->format == 32) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so dividing by 4 gives the count of 32-bit items.
    out.assign(v, v + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return out;
}

bool WindowManagerRunning(xcb_connection_t* c, xcb_window_t root) {
  const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
  // Follows the EWMH check: the root names a window, and that window's own property must name
  // itself. A name left on the root by a window manager whose window is gone yields no property on
  // that window, and so false.
  const auto onRoot = Property32(c, root, check);
  if (onRoot.empty()) return false;
  const auto onSelf = Property32(c, onRoot[0], check);
  return !onSelf.empty() && onSelf[0] == onRoot[0];
}

}  // namespace

bool WindowManagerReady(xcb_connection_t* c, xcb_window_t root) {
  // One item is enough, because only whether the property exists matters: an absent property comes
  // back with type XCB_NONE.
  auto* reply = xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, root, InternAtom(c, "_NET_CLIENT_LIST_STACKING"),
                       XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
      nullptr);
  const bool listed = reply != nullptr && reply->type != XCB_NONE;
  std::free(reply);
  return listed && WindowManagerRunning(c, root);
}

TestClient::TestClient(const std::string& display) {
  c_ = xcb_connect(display.c_str(), nullptr);
  // On a failed connection, root_, visual_ and depth_ stay 0 and Ok() is false; the first screen
  // is the one used.
  if (xcb_connection_has_error(c_)) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  root_ = screen->root;
  visual_ = screen->root_visual;
  depth_ = screen->root_depth;
  // The window manager is looked for once, here; one started later is not seen by MapAndWait or
  // the destructor.
  windowManager_ = WindowManagerRunning(c_, root_);
}

TestClient::~TestClient() {
  // The window manager must have let go of our windows before the
  // connection closes: the next client may get the same window ids.
  if (Ok()) {
    // Only windows made by Create are listed in created_; a window already removed with Destroy is
    // destroyed again here.
    for (xcb_window_t w : created_)
      xcb_destroy_window(c_, w);
    Sync();
    if (windowManager_) {
      // With the default limit, this waits up to 5 s for every created window to leave
      // _NET_CLIENT_LIST_STACKING.
      WaitFor([&] {
        const auto list = ClientListStacking();
        return std::none_of(created_.begin(), created_.end(), [&](xcb_window_t w) {
          return std::find(list.begin(), list.end(), w) != list.end();
        });
      });
    }
  }
  // This is called even when the connection has an error, since xcb_connect always returns an
  // object that needs freeing.
  xcb_disconnect(c_);
}

bool TestClient::Ok() const {
  return xcb_connection_has_error(c_) == 0;
}

xcb_atom_t TestClient::Atom(const std::string& name) const {
  return InternAtom(c_, name);
}

xcb_window_t TestClient::Create(const WindowSpec& spec) {
  const xcb_window_t w = xcb_generate_id(c_);
  // The values must follow the mask's bit order: BACK_PIXEL, then OVERRIDE_REDIRECT, then
  // EVENT_MASK.
  const std::uint32_t values[] = {spec.colour, spec.overrideRedirect ? 1u : 0u, spec.events};
  xcb_create_window(c_, depth_, w, root_, static_cast<std::int16_t>(spec.x),
                    static_cast<std::int16_t>(spec.y), static_cast<std::uint16_t>(spec.width),
                    static_cast<std::uint16_t>(spec.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    visual_, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                    values);
  // The window is recorded at once, so the destructor removes it even if it is never mapped.
  created_.push_back(w);
  const auto set8 = [&](xcb_atom_t property, xcb_atom_t type, const std::string& bytes) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.data());
  };
  if (!spec.title.empty()) set8(Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), spec.title);
  if (!spec.wmName.empty()) set8(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, spec.wmName);
  if (!spec.className.empty()) {
    // WM_CLASS holds two NUL-terminated strings, instance first; the instance is written only when
    // a class name is set.
    set8(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
         spec.instance + std::string(1, '\0') + spec.className + std::string(1, '\0'));
  }
  if (!spec.types.empty()) {
    std::vector<std::uint32_t> atoms;
    for (const std::string& t : spec.types)
      atoms.push_back(Atom(t));
    SetProperty32(w, "_NET_WM_WINDOW_TYPE", "ATOM", atoms);
  }
  // Place the window where asked: user-specified position and size.
  std::uint32_t hints[18] = {};
  // WM_SIZE_HINTS is 18 words long; flag bits 1 and 2 mark the position and size as user-given,
  // and words 1 to 4 hold x, y, width and height.
  hints[0] = 1 | 2;  // USPosition | USSize
  hints[1] = static_cast<std::uint32_t>(spec.x);
  hints[2] = static_cast<std::uint32_t>(spec.y);
  hints[3] = static_cast<std::uint32_t>(spec.width);
  hints[4] = static_cast<std::uint32_t>(spec.height);
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  // After the round trip the window exists on the server before its id is returned.
  Sync();
  return w;
}

xcb_window_t TestClient::CreateChild(xcb_window_t parent, const std::string& name, int x, int y,
                                     int w, int h, Pixel colour) {
  const xcb_window_t child = xcb_generate_id(c_);
  const std::uint32_t values[] = {colour};
  xcb_create_window(c_, depth_, child, parent, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_,
                    XCB_CW_BACK_PIXEL, values);
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, child, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(name.size()), name.data());
  xcb_map_window(c_, child);
  Sync();
  return child;
}

bool TestClient::MapAndWait(xcb_window_t w, std::chrono::milliseconds limit) {
  xcb_map_window(c_, w);
  Sync();
  const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
  const xcb_atom_t wmState = Atom("WM_STATE");
  const bool ok = WaitFor(
      [&] {
        auto* attributes =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        // A window counts as viewable only when all its ancestors are mapped, so a reparented
        // window also needs its frame mapped.
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const bool managed = attributes != nullptr && attributes->override_redirect;
        std::free(attributes);
        if (!viewable) return false;
        // Without a window manager, or for an override-redirect window that no manager takes over,
        // being viewable is enough.
        if (!windowManager_ || managed) return true;
        const auto list = ClientListStacking();
        // Management is judged by three signs: the window is in the stacking list, has four
        // _NET_FRAME_EXTENTS values, and has WM_STATE set.
        return std::find(list.begin(), list.end(), w) != list.end() &&
               Property32(c_, w, extents).size() == 4 && !Property32(c_, w, wmState).empty();
      },
      limit);
  return ok;
}

xcb_window_t TestClient::Show(const WindowSpec& spec) {
  const xcb_window_t w = Create(spec);
  // The wait's result is dropped, so the id is returned even after a timeout.
  MapAndWait(w);
  return w;
}

void TestClient::Destroy(xcb_window_t w) {
  xcb_destroy_window(c_, w);
  Sync();
}

void TestClient::Unmap(xcb_window_t w) {
  xcb_unmap_window(c_, w);
  Sync();
}

void TestClient::Paint(xcb_window_t w, const Bitmap& picture) {
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, w, 0, nullptr);
  // Bands of rows keep each request small.
  const int band = std::max(1, 16384 / picture.Width());
  for (int top = 0; top < picture.Height(); top += band) {
    const int rows = std::min(band, picture.Height() - top);
    // Width*rows*4 bytes are sent from Row(top), in the Z-pixmap format at the root depth.
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, static_cast<std::uint16_t>(picture.Width()),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, depth_,
                  static_cast<std::uint32_t>(picture.Width() * rows * 4),
                  reinterpret_cast<const std::uint8_t*>(picture.Row(top)));
  }
  xcb_free_gc(c_, gc);
  Sync();
}

void TestClient::SetProperty32(xcb_window_t w, const std::string& property, const std::string& type,
                               const std::vector<std::uint32_t>& values) {
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, Atom(property), Atom(type), 32,
                      static_cast<std::uint32_t>(values.size()), values.data());
  Sync();
}

void TestClient::SendMessage(xcb_window_t to, std::uint32_t eventMask, xcb_window_t w,
                             const std::string& type, std::array<std::uint32_t, 2> data) {
  xcb_client_message_event_t message;
  // Zeroing clears the sequence field and data words 2 to 4.
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = w;
  message.type = Atom(type);
  message.data.data32[0] = data[0];
  message.data.data32[1] = data[1];
  // Propagate is 0. With an empty mask, the X server delivers the event to the client that created
  // `to`; otherwise it goes to the clients that select a bit of the mask on `to`.
  xcb_send_event(c_, 0, to, eventMask, reinterpret_cast<const char*>(&message));
  Sync();
}

void TestClient::Iconify(xcb_window_t w) {
  // 3 is the ICCCM IconicState. The message goes to the root with the substructure masks, so the
  // window manager's redirect selection receives it.
  constexpr std::uint32_t kIconicState = 3;
  SendMessage(root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, w,
              "WM_CHANGE_STATE", {kIconicState, 0});
}

void TestClient::RequestClose(xcb_window_t w) {
  SendMessage(w, XCB_EVENT_MASK_NO_EVENT, w, "WM_PROTOCOLS",
              {Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
}

TestClient::Rect TestClient::OwnRect(xcb_window_t w) {
  Rect r;
  auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
  auto* origin =
      xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
  if (geometry != nullptr && origin != nullptr) {
    const int b = geometry->border_width;
    // The translated point is the inner origin, so the border is added on each side. For example,
    // inner origin (102, 52), size 10x10 and border 2 give left 100, top 50, right 114 and bottom
    // 64; right and bottom are exclusive.
    r = {origin->dst_x - b, origin->dst_y - b, origin->dst_x + geometry->width + b,
         origin->dst_y + geometry->height + b};
  }
  std::free(geometry);
  std::free(origin);
  // When either request fails, all four fields are 0.
  return r;
}

TestClient::Rect TestClient::FrameRect(xcb_window_t w) {
  xcb_window_t frame = w;
  // This climbs parents until one is a direct child of the root; without reparenting, the frame is
  // w itself. A failed query yields an all-zero rectangle.
  for (;;) {
    auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, frame), nullptr);
    if (tree == nullptr) return {};
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (parent == root_) break;
    frame = parent;
  }
  return OwnRect(frame);
}

std::vector<xcb_keycode_t> TestClient::Keycodes(xcb_keysym_t sym) {
  std::vector<xcb_keycode_t> out;
  const xcb_setup_t* setup = xcb_get_setup(c_);
  // The keycode range covers every key. For example, min 8 and max 255 give 248 keycodes, each
  // with keysyms_per_keycode entries in the reply.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* reply = xcb_get_keyboard_mapping_reply(
      c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr);
  if (reply == nullptr) return out;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < reply->keysyms_per_keycode; ++j) {
      if (syms[i * reply->keysyms_per_keycode + j] == sym) {
        out.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + i));
        // A keycode is listed once, even when the keysym appears in several of its columns.
        break;
      }
    }
  }
  std::free(reply);
  return out;
}

std::vector<std::uint8_t> TestClient::PointerMapping() {
  std::vector<std::uint8_t> map;
  auto* reply = xcb_get_pointer_mapping_reply(c_, xcb_get_pointer_mapping(c_), nullptr);
  if (reply != nullptr) {
    const std::uint8_t* data = xcb_get_pointer_mapping_map(reply);
    map.assign(data, data + xcb_get_pointer_mapping_map_length(reply));
  }
  std::free(reply);
  return map;
}

bool TestClient::SetPointerMapping(const std::vector<std::uint8_t>& map) {
  auto* reply = xcb_set_pointer_mapping_reply(
      c_, xcb_set_pointer_mapping(c_, static_cast<std::uint8_t>(map.size()), map.data()), nullptr);
  // Any status other than success gives false, for example when the server reports the buttons as
  // busy.
  const bool ok = reply != nullptr && reply->status == XCB_MAPPING_STATUS_SUCCESS;
  std::free(reply);
  return ok;
}

std::vector<xcb_window_t> TestClient::ClientListStacking() {
  return Property32(c_, root_, Atom("_NET_CLIENT_LIST_STACKING"));
}

void TestClient::Sync() {
  // GetInputFocus is a cheap round trip. Its reply comes only after the server has processed every
  // earlier request.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

std::unique_ptr<xcb_generic_event_t, void (*)(void*)> TestClient::WaitEvent(
    std::uint8_t type, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    xcb_generic_event_t* event = xcb_poll_for_event(c_);
    if (event == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // Masking 0x7F clears the bit that marks events made by SendEvent, so those match too.
    // Non-matching events are freed and lost, and polling runs every 2 ms.
    if ((event->response_type & 0x7F) == type) return {event, std::free};
    std::free(event);
  }
  return {nullptr, std::free};
}

void TestClient::DropEvents() {
  // The round trip first pulls into xcb's queue every event the server produced for earlier
  // requests; the loop then frees them all.
  Sync();
  while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
    std::free(event);
}

}  // namespace corvane::xsession
