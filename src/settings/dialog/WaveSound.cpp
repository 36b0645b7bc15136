#include "settings/dialog/WaveSound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <fstream>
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(0);
  unsigned char riff[12];
  if (fileSize < 12 || !in.read(reinterpret_cast<char*>(riff), 12)) return -1;
  if (std::string(riff, riff + 4) != "RIFF" || std::string(riff + 8, riff + 12) != "WAVE")
    return -1;

  bool haveFormat = false;
  std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t sampleRate = 0;
  std::streamoff pos = 12;
  while (pos + 8 <= fileSize) {
    unsigned char header[8];
    in.seekg(pos);
    if (!in.read(reinterpret_cast<char*>(header), 8)) return -1;
    const std::string id(header, header + 4);
    const std::uint32_t size = Le32(header + 4);
    const std::streamoff body = pos + 8;
    if (body + size > fileSize) return -1;  // cut short
    if (id == "fmt ") {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
      tag = Le16(fmt);
      channels = Le16(fmt + 2);
      sampleRate = Le32(fmt + 4);
      blockAlign = Le16(fmt + 12);
      bits = Le16(fmt + 14);
      haveFormat = true;
    } else if (id == "data") {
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
