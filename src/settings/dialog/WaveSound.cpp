// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/dialog/WaveSound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace corvane {

namespace {

std::function<void(const std::string&)>& PlayerOverride() {
  static std::function<void(const std::string&)> player;
  return player;
}

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The largest wave file played: several minutes of CD-quality sound, far
// beyond any start-up sound. Larger files are refused before anything is read.
constexpr std::int64_t kMaxWaveFileBytes = std::int64_t{64} << 20;
// The most chunks walked looking for the samples.
constexpr int kMaxWaveChunks = 64;

struct FileCloser {
  explicit FileCloser(int descriptor) : fd(descriptor) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { ::close(fd); }
  int fd;
};

// Reads exactly `size` bytes at `offset`.
bool ReadAt(int fd, std::int64_t offset, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done,
                              static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Time to allow beyond a sound's own length before its effect is removed
// anyway (a device that never starts or never reports the end).
constexpr int kLifetimeMarginMs = 5000;

void StartEffect(const QString& path, int durationMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  if (QMediaDevices::defaultAudioOutput().isNull()) return;  // no sound device
  // The effect is a child of the application and deletes itself when the
  // sound has ended, failed, or outlived its length.
  auto* effect = new QSoundEffect(app);
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
    if (effect->status() == QSoundEffect::Error) effect->deleteLater();
  });
  QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
    if (!effect->isPlaying()) effect->deleteLater();
  });
  QTimer::singleShot(durationMs + kLifetimeMarginMs, effect, &QObject::deleteLater);
  effect->setSource(QUrl::fromLocalFile(path));
  effect->play();  // starts as soon as the file is loaded
}

}  // namespace

int WaveFileDurationMs(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; anything but
  // a regular file (FIFO, device, folder) is refused once it is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  const FileCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const std::int64_t fileSize = st.st_size;
  if (fileSize < 12 || fileSize > kMaxWaveFileBytes) return -1;

  unsigned char riff[12];
  if (!ReadAt(fd, 0, riff, sizeof riff)) return -1;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return -1;

  bool haveFormat = false;
  std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t sampleRate = 0;
  std::int64_t pos = 12;
  // A real file has a handful of chunks before its samples; a file of
  // thousands of tiny chunks is not worth walking.
  for (int chunk = 0; chunk < kMaxWaveChunks && pos + 8 <= fileSize; ++chunk) {
    unsigned char header[8];
    if (!ReadAt(fd, pos, header, sizeof header)) return -1;
    const std::uint32_t size = Le32(header + 4);
    const std::int64_t body = pos + 8;
    if (body + size > fileSize) return -1;  // cut short
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !ReadAt(fd, body, fmt, sizeof fmt)) return -1;
      tag = Le16(fmt);
      channels = Le16(fmt + 2);
      sampleRate = Le32(fmt + 4);
      blockAlign = Le16(fmt + 12);
      bits = Le16(fmt + 14);
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      // PCM, IEEE float or the extensible form of either.
      const bool knownTag = tag == 1 || tag == 3 || tag == 0xFFFE;
      const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
      if (!haveFormat || !knownTag || !knownBits || channels == 0 || sampleRate == 0 ||
          blockAlign != channels * (bits / 8) || size < blockAlign)
        return -1;
      const std::uint64_t frames = size / blockAlign;
      return static_cast<int>(std::min<std::uint64_t>(frames * 1000 / sampleRate, 1u << 30));
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  return -1;
}

void SetWavePlayerOverride(std::function<void(const std::string&)> player) {
  PlayerOverride() = std::move(player);
}

void PlayWaveFileAsync(const std::string& path) {
  if (PlayerOverride()) {
    PlayerOverride()(path);
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || path.empty()) return;
  // Only a complete wave file reaches the player: a cut or foreign file can
  // leave Qt's loader waiting for ever.
  const int durationMs = WaveFileDurationMs(path);
  if (durationMs < 0) return;
  const QString file = QString::fromStdString(path);
  if (QThread::currentThread() == app->thread()) {
    StartEffect(file, durationMs);
  } else {
    QMetaObject::invokeMethod(
        app, [file, durationMs] { StartEffect(file, durationMs); }, Qt::QueuedConnection);
  }
}

}  // namespace corvane
