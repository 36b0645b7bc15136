// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/portal/PipeWireStream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <mutex>

namespace corvane {

namespace {

// The same steady-clock milliseconds as SystemTickCount, so frame ticks compare with those
// readings by unsigned difference.
std::uint32_t SteadyMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// CPU time of the calling thread only, so the copy cost measured in Take excludes time the thread
// loop spends blocked or preempted.
std::uint64_t ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000u +
         static_cast<std::uint64_t>(t.tv_nsec) / 1'000u;
}

// pw_init is process-wide; call_once lets several streams be opened, from any thread, without
// initialising it twice.
void InitPipeWireOnce() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// Frames kept for reuse: the latest and the one being copied are in use, a
// reader may hold one more for a while.
constexpr std::size_t kSpareFrames = 2;

}  // namespace

// Held through a shared_ptr so frame deleters can reach it through a weak_ptr; frames that outlive
// the stream find it gone and are deleted.
struct PipeWireStream::Pool {
  std::mutex mutex;
  std::vector<std::unique_ptr<StreamFrame>> spare;
};

// The PipeWire objects. Everything but construction and destruction runs on
// the thread loop's thread.
struct PipeWireStream::Impl {
  // Back pointer through which the callbacks publish frames and report failures; set by the
  // constructor.
  PipeWireStream* owner = nullptr;
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  spa_video_info_raw format{};
  // True only for the 4-byte BGRx and BGRA layouts; Take drops every buffer while it is false.
  bool haveFormat = false;
  // Counts published frames; the first gets 1, so a reader waiting for anything newer than 0 gets
  // any frame.
  std::uint64_t sequence = 0;

  static void OnStateChanged(void* data, pw_stream_state /*old*/, pw_stream_state state,
                             const char* error) {
    auto* self = static_cast<Impl*>(data);
    // An error and a disconnect both end the stream; Fail keeps the first reason and wakes
    // waiters.
    if (state == PW_STREAM_STATE_ERROR) {
      self->owner->Fail(std::string("the screen cast stream failed: ") +
                        (error != nullptr ? error : "unknown error"));
    } else if (state == PW_STREAM_STATE_UNCONNECTED) {
      self->owner->Fail("the screen cast stream ended");
    }
  }

  static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto* self = static_cast<Impl*>(data);
    // Other params and a cleared format (null param) are ignored, leaving the previous format in
    // place.
    if (param == nullptr || id != SPA_PARAM_Format) return;
    std::uint32_t mediaType = 0;
    std::uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw) {
      return;
    }
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) return;
    self->format = info;
    // Recomputed for every format, so a later unusable format stops the copying instead of
    // misreading pixels.
    self->haveFormat = info.format == SPA_VIDEO_FORMAT_BGRx || info.format == SPA_VIDEO_FORMAT_BGRA;
    // Shared-memory buffers, and the crop region of a window stream.
    std::uint8_t buffer[512];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, buffer, sizeof(buffer));
    const spa_pod* params[2] = {};
    spa_pod_frame f{};
    // NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,hicpp-vararg)
    spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers);
    // Only memory PipeWire can map is accepted, because Take reads d.data directly (MAP_BUFFERS in
    // Open).
    spa_pod_builder_add(&b, SPA_PARAM_BUFFERS_dataType,
                        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)),
                        0);
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f));
    spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta);
    // The crop metadata lets a window stream report the window's region within a larger buffer.
    spa_pod_builder_add(&b, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
                        SPA_PARAM_META_size, SPA_POD_Int(static_cast<int>(sizeof(spa_meta_region))),
                        0);
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f));
    // NOLINTEND(cppcoreguidelines-pro-type-vararg,hicpp-vararg)
    pw_stream_update_params(self->stream, params, 2);
  }

  static void OnProcess(void* data) {
    auto* self = static_cast<Impl*>(data);
    // Only the newest of the queued buffers counts.
    pw_buffer* newest = nullptr;
    // Drains the queue and hands each older buffer straight back, so stale buffers return to
    // PipeWire at once. Example: with A, B, C queued, A is requeued when B comes, B when C comes,
    // and only C is copied.
    while (pw_buffer* b = pw_stream_dequeue_buffer(self->stream)) {
      if (newest != nullptr) pw_stream_queue_buffer(self->stream, newest);
      newest = b;
    }
    if (newest == nullptr) return;
    self->Take(newest->buffer);
    // Requeued only after the copy, since the pixels are read from the buffer's mapped memory.
    pw_stream_queue_buffer(self->stream, newest);
  }

  void Take(spa_buffer* buf) {
    // Skips buffers before a usable format and buffers whose first plane has no data.
    if (!haveFormat || buf == nullptr || buf->n_datas < 1) return;
    const spa_data& d = buf->datas[0];
    if (d.data == nullptr || d.chunk == nullptr || d.chunk->size == 0 ||
        (d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) != 0) {
      return;  // no picture in this buffer (e.g. a cursor-only update)
    }
    const std::uint64_t cpuStart = ThreadCpuMicros();
    // A reused frame keeps its last crop, so it is reset before this buffer's metadata is read.
    std::shared_ptr<StreamFrame> frame = owner->NewFrame();
    frame->crop.reset();
    const int width = static_cast<int>(format.size.width);
    const int height = static_cast<int>(format.size.height);
    // A stride of 0 or less from the producer falls back to tightly packed 4-byte pixels.
    const int stride = d.chunk->stride > 0 ? d.chunk->stride : width * 4;
    // The offset is reduced modulo maxsize (at least 1, so never a division by zero) to stay
    // inside the buffer. Example: maxsize 4096 and offset 5000 give 904, leaving 3192 bytes for
    // the copy.
    const std::uint32_t offset = d.chunk->offset % std::max<std::uint32_t>(d.maxsize, 1);
    const auto* bytes = static_cast<const std::uint8_t*>(d.data) + offset;
    // The copy is bounded by the bytes left after the offset; when it fails nothing is published,
    // and the frame returns to the pool as it goes out of scope.
    if (!CopyBgrxRows(bytes, d.maxsize - offset, stride, width, height, frame->pixels)) return;
    // Width and height change only after a successful copy.
    frame->width = width;
    frame->height = height;
    auto* region = static_cast<spa_meta_region*>(
        spa_buffer_find_meta_data(buf, SPA_META_VideoCrop, sizeof(spa_meta_region)));
    if (region != nullptr && spa_meta_region_is_valid(region)) {
      const int x = region->region.position.x;
      const int y = region->region.position.y;
      // Converted to the exclusive-right rectangle: position (10, 20) with size 300x200 gives {10,
      // 20, 310, 220}.
      frame->crop = ScreenRect{x, y, x + static_cast<int>(region->region.size.width),
                               y + static_cast<int>(region->region.size.height)};
    }
    frame->sequence = ++sequence;
    frame->tick = SteadyMs();
    // Copy time and frame count build up on the owner and cover only buffers that were copied and
    // published.
    owner->copyMicros_ += ThreadCpuMicros() - cpuStart;
    ++owner->framesCopied_;
    owner->Publish(std::move(frame));
  }

  static const pw_stream_events* Events() {
    // Built once per process; the version tells PipeWire which callbacks the table holds.
    static const pw_stream_events events = [] {
      pw_stream_events e{};
      e.version = PW_VERSION_STREAM_EVENTS;
      e.state_changed = &Impl::OnStateChanged;
      e.param_changed = &Impl::OnParamChanged;
      e.process = &Impl::OnProcess;
      return e;
    }();
    return &events;
  }
};

// Only allocates; Open creates the PipeWire objects.
PipeWireStream::PipeWireStream()
    : pool_(std::make_shared<Pool>()), impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
}

// Prefers a spare frame, whose old pixels the next copy overwrites, and allocates a new one
// otherwise.
std::shared_ptr<StreamFrame> PipeWireStream::NewFrame() {
  std::unique_ptr<StreamFrame> frame;
  {
    const std::lock_guard lock(pool_->mutex);
    if (!pool_->spare.empty()) {
      frame = std::move(pool_->spare.back());
      pool_->spare.pop_back();
    }
  }
  if (!frame) frame = std::make_unique<StreamFrame>();
  // The last reader gives the frame back (under the pool's mutex, so the
  // next copy into it comes after every read); after the stream is gone it
  // is freed.
  const std::weak_ptr<Pool> weak = pool_;
  return {frame.release(), [weak](StreamFrame* done) {
            if (const auto pool = weak.lock()) {
              const std::lock_guard lock(pool->mutex);
              // At most kSpareFrames are kept; beyond that, and once the pool is gone, frames are
              // deleted.
              if (pool->spare.size() < kSpareFrames) {
                pool->spare.emplace_back(done);
                return;
              }
            }
            delete done;
          }};
}

std::unique_ptr<PipeWireStream> PipeWireStream::Open(int fd, std::uint32_t node,
                                                     std::string* error) {
  // s exists before the first check, so on every early return its destructor tears down whatever
  // part was created.
  InitPipeWireOnce();
  std::unique_ptr<PipeWireStream> s(new PipeWireStream());
  Impl& p = *s->impl_;
  p.loop = pw_thread_loop_new("corvane-stream", nullptr);
  if (p.loop == nullptr) {
    // The fd is closed here by hand, since nothing has taken it yet.
    close(fd);
    *error = "Cannot start PipeWire's thread loop.";
    return nullptr;
  }
  p.context = pw_context_new(pw_thread_loop_get_loop(p.loop), nullptr, 0);
  if (p.context == nullptr || pw_thread_loop_start(p.loop) < 0) {
    close(fd);
    *error = "Cannot start PipeWire.";
    return nullptr;
  }
  // The loop thread is already running, so the core and stream are created and connected under its
  // lock, which keeps the loop thread from running callbacks meanwhile.
  pw_thread_loop_lock(p.loop);
  p.core = pw_context_connect_fd(p.context, fd, nullptr, 0);
  if (p.core == nullptr) {
    pw_thread_loop_unlock(p.loop);
    *error = "Cannot connect to PipeWire for the screen cast.";
    return nullptr;
  }
  p.stream = pw_stream_new(p.core, "corvane-capture",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
  if (p.stream == nullptr) {
    pw_thread_loop_unlock(p.loop);
    *error = "Cannot create the PipeWire stream.";
    return nullptr;
  }
  // Impl is the callbacks' data and lives as long as the stream object.
  pw_stream_add_listener(p.stream, &p.streamListener, Impl::Events(), &p);

  std::uint8_t buffer[1024];
  spa_pod_builder b{};
  spa_pod_builder_init(&b, buffer, sizeof(buffer));
  spa_rectangle defSize{1280, 1024};
  spa_rectangle minSize{1, 1};
  spa_rectangle maxSize{16384, 16384};
  spa_fraction defRate{30, 1};
  spa_fraction minRate{0, 1};
  spa_fraction maxRate{1000, 1};
  spa_pod_frame f{};
  // NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,hicpp-vararg)
  spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
  // Offers BGRx (the default) or BGRA, any size from 1x1 to 16384x16384 with 1280x1024 as default,
  // and any rate up to 1000 fps with 30 as default; the leading 3 counts the default plus the two
  // alternatives.
  spa_pod_builder_add(
      &b, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
      SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defSize, &minSize, &maxSize),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defRate, &minRate, &maxRate), 0);
  // NOLINTEND(cppcoreguidelines-pro-type-vararg,hicpp-vararg)
  const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f))};
  // AUTOCONNECT links the stream to the given node; MAP_BUFFERS makes PipeWire map the buffers so
  // that d.data points at the pixels.
  const int rc = pw_stream_connect(
      p.stream, PW_DIRECTION_INPUT, node,
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params,
      1);
  pw_thread_loop_unlock(p.loop);
  // A failed connect returns null after unlocking, and the destructor of s releases the loop,
  // context, core and stream.
  if (rc < 0) {
    *error = "Cannot connect the PipeWire stream to the shared window.";
    return nullptr;
  }
  return s;
}

// The stream and core are released under the loop lock while the loop thread runs; the thread is
// then stopped before the context and loop are destroyed.
PipeWireStream::~PipeWireStream() {
  Impl& p = *impl_;
  if (p.loop != nullptr) {
    pw_thread_loop_lock(p.loop);
    if (p.stream != nullptr) pw_stream_destroy(p.stream);
    if (p.core != nullptr) pw_core_disconnect(p.core);
    pw_thread_loop_unlock(p.loop);
    pw_thread_loop_stop(p.loop);
  }
  if (p.context != nullptr) pw_context_destroy(p.context);
  if (p.loop != nullptr) pw_thread_loop_destroy(p.loop);
}

std::shared_ptr<const StreamFrame> PipeWireStream::Latest() const {
  const std::lock_guard lock(mutex_);
  return latest_;
}

std::string PipeWireStream::Failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

// Waits up to ms for a frame newer than sequence, or for the stream to fail, then returns the
// latest frame either way: after a timeout that may be the same frame or null if none has arrived.
std::shared_ptr<const StreamFrame> PipeWireStream::WaitNewer(std::uint64_t sequence,
                                                             std::uint32_t ms) const {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, std::chrono::milliseconds(ms),
                    [&] { return (latest_ && latest_->sequence > sequence) || !alive_.load(); });
  return latest_;
}

void PipeWireStream::Publish(std::shared_ptr<const StreamFrame> frame) {
  {
    const std::lock_guard lock(mutex_);
    // The replaced frame returns to the pool once its last reader lets go of it.
    latest_ = std::move(frame);
  }
  // Notified after unlocking so woken waiters do not block on the mutex at once.
  arrived_.notify_all();
}

void PipeWireStream::Fail(const std::string& why) {
  {
    const std::lock_guard lock(mutex_);
    // Only the first reason is kept; alive_ turns false under the mutex, so WaitNewer's predicate
    // cannot miss it.
    if (failure_.empty()) failure_ = why;
    alive_ = false;
  }
  arrived_.notify_all();
}

}  // namespace corvane
