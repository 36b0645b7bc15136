// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "wayland/StreamReader.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace corvane::wayland {

struct StreamReader::Impl {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_stream* stream = nullptr;
  spa_hook listener{};
  spa_video_info_raw format{};

  std::mutex mutex;  // guards the fields below
  std::condition_variable arrived;
  QImage frame;
  std::uint64_t number = 0;

  static void OnParamChanged(void* data, uint32_t id, const spa_pod* param);
  static void OnProcess(void* data);
};

namespace {

const pw_stream_events kEvents = [] {
  pw_stream_events e{};
  e.version = PW_VERSION_STREAM_EVENTS;
  e.param_changed = &StreamReader::Impl::OnParamChanged;
  e.process = &StreamReader::Impl::OnProcess;
  return e;
}();

}  // namespace

void StreamReader::Impl::OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* self = static_cast<Impl*>(data);
  if (param == nullptr || id != SPA_PARAM_Format) return;
  uint32_t mediaType = 0;
  uint32_t mediaSubtype = 0;
  if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
      mediaSubtype != SPA_MEDIA_SUBTYPE_raw) {
    return;
  }
  spa_format_video_raw_parse(param, &self->format);
  // Buffers in memory the reader can map: memfd or plain memory.
  std::uint8_t buffer[1024];
  spa_pod_builder b{};
  spa_pod_builder_init(&b, buffer, sizeof buffer);
  const auto* params = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
      SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
  pw_stream_update_params(self->stream, &params, 1);
}

void StreamReader::Impl::OnProcess(void* data) {
  auto* self = static_cast<Impl*>(data);
  pw_buffer* b = pw_stream_dequeue_buffer(self->stream);
  if (b == nullptr) return;
  const spa_data& d = b->buffer->datas[0];
  const int width = static_cast<int>(self->format.size.width);
  const int height = static_cast<int>(self->format.size.height);
  const bool bgr =
      self->format.format == SPA_VIDEO_FORMAT_BGRx || self->format.format == SPA_VIDEO_FORMAT_BGRA;
  if (d.data != nullptr && d.chunk != nullptr && d.chunk->size > 0 && bgr && width > 0 &&
      height > 0) {
    const int stride = d.chunk->stride > 0 ? d.chunk->stride : width * 4;
    const auto* from = static_cast<const std::uint8_t*>(d.data) + d.chunk->offset;
    if (static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) <= d.maxsize) {
      QImage image(width, height, QImage::Format_RGB32);
      for (int y = 0; y < height; ++y) {
        // BGRx in memory is 0xXXRRGGBB on a little-endian machine: RGB32
        // once the unused byte is set.
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::memcpy(to, from + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x)
          to[x] |= 0xFF000000u;
      }
      std::lock_guard lock(self->mutex);
      self->frame = std::move(image);
      ++self->number;
      self->arrived.notify_all();
    }
  }
  pw_stream_queue_buffer(self->stream, b);
}

StreamReader::StreamReader() : impl_(std::make_unique<Impl>()) {}

StreamReader::~StreamReader() {
  Stop();
}

bool StreamReader::Start(int fd, std::uint32_t node, QString* error) {
  Stop();
  pw_init(nullptr, nullptr);
  Impl& m = *impl_;
  m.loop = pw_thread_loop_new("corvane-stream", nullptr);
  if (m.loop == nullptr) {
    close(fd);
    *error = "pw_thread_loop_new failed";
    return false;
  }
  m.context = pw_context_new(pw_thread_loop_get_loop(m.loop), nullptr, 0);
  if (m.context == nullptr || pw_thread_loop_start(m.loop) < 0) {
    close(fd);
    *error = "PipeWire context or loop failed";
    Stop();
    return false;
  }
  pw_thread_loop_lock(m.loop);
  m.core = pw_context_connect_fd(m.context, fd, nullptr, 0);
  if (m.core == nullptr) {
    pw_thread_loop_unlock(m.loop);
    *error = "cannot connect to the portal's PipeWire remote";
    Stop();
    return false;
  }
  m.stream = pw_stream_new(m.core, "corvane-test",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
  pw_stream_add_listener(m.stream, &m.listener, &kEvents, &m);

  std::uint8_t buffer[1024];
  spa_pod_builder b{};
  spa_pod_builder_init(&b, buffer, sizeof buffer);
  const spa_rectangle minSize{1, 1};
  const spa_rectangle defSize{1280, 1024};
  const spa_rectangle maxSize{8192, 8192};
  const spa_fraction minRate{0, 1};
  const spa_fraction defRate{30, 1};
  const spa_fraction maxRate{240, 1};
  const auto* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defSize, &minSize, &maxSize),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defRate, &minRate, &maxRate)));
  const int status = pw_stream_connect(
      m.stream, PW_DIRECTION_INPUT, node,
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
      &format, 1);
  pw_thread_loop_unlock(m.loop);
  if (status < 0) {
    *error = QString("pw_stream_connect: %1").arg(status);
    Stop();
    return false;
  }
  return true;
}

void StreamReader::Stop() {
  Impl& m = *impl_;
  if (m.loop != nullptr) pw_thread_loop_stop(m.loop);
  if (m.stream != nullptr) {
    pw_stream_destroy(m.stream);
    m.stream = nullptr;
  }
  if (m.core != nullptr) {
    pw_core_disconnect(m.core);
    m.core = nullptr;
  }
  if (m.context != nullptr) {
    pw_context_destroy(m.context);
    m.context = nullptr;
  }
  if (m.loop != nullptr) {
    pw_thread_loop_destroy(m.loop);
    m.loop = nullptr;
  }
}

bool StreamReader::WaitFrame(std::uint64_t after, int timeoutMs, QImage* frame,
                             std::uint64_t* number) {
  Impl& m = *impl_;
  std::unique_lock lock(m.mutex);
  if (!m.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return m.number > after; })) {
    return false;
  }
  *frame = m.frame;
  *number = m.number;
  return true;
}

}  // namespace corvane::wayland
