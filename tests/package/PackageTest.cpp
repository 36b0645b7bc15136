// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The Debian package as a packager and a user meet it: cpack -G DEB in this
// build folder, the package's fields and files, lintian, the desktop entry,
// the AppStream metainfo and the man page; the program installed from it
// into a temporary root and started on a private X server. And the program
// alone, configured where nothing but Qt and xcb can be found.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <memory>

#include "InstallLayout.h"
#include "ProjectVersion.h"
#include "platform/x11/X11Platform.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"
#include "xsession/XServer.h"

namespace corvane {
namespace {

// The result of one command: its exit code and both output streams as UTF-8 text.
struct Output {
  int code = -1;  // -1: did not end normally
  QString out;
  QString err;
  // Both streams joined, for failure messages.
  QString Both() const { return out + err; }
};

// Runs a program and waits up to timeoutMs, five minutes by default. A program that fails to start
// or outlives the limit is killed and waited for; its result keeps code -1 and only a message in
// err. A crash also leaves code -1.
Output RunCommand(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                  int timeoutMs = 300000) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Output output;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    output.err = QStringLiteral("%1 did not end: %2").arg(program, process.errorString());
    return output;
  }
  // The output is read after the end, from what QProcess has buffered.
  output.out = QString::fromUtf8(process.readAllStandardOutput());
  output.err = QString::fromUtf8(process.readAllStandardError());
  if (process.exitStatus() == QProcess::NormalExit) output.code = process.exitCode();
  return output;
}

// The package, made once for all tests of the suite, and its files
// extracted into a temporary root.
class PackageTest : public ::testing::Test {
 protected:
  // Runs cpack once for the suite. Failures go into error_ rather than an assertion, and SetUp
  // turns them into a failure of every test. The folder lives on the heap so TearDownTestSuite can
  // delete it, which removes the package and the extracted root.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    if (!dir_->isValid()) {
      error_ = "no temporary folder";
      return;
    }
    const QString out = dir_->filePath(QStringLiteral("out"));
    const Output cpack = RunCommand(
        QStringLiteral(CORVANE_CPACK),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(CORVANE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    // Exactly one package file must come out; none or several count as a failure.
    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    if (cpack.code != 0 || debs.size() != 1) {
      error_ = "cpack failed:\n" + cpack.Both().toStdString();
      return;
    }
    deb_ = QDir(out).filePath(debs.constFirst());
    // dpkg-deb -x only unpacks the files under Root(), running no maintainer scripts, within one
    // minute.
    const Output extract =
        RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, Root()},
                   QProcessEnvironment::systemEnvironment(), 60000);
    if (extract.code != 0) error_ = "dpkg-deb -x failed:\n" + extract.Both().toStdString();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Stops each test at once, with the reason, when the suite's setup failed.
  void SetUp() override { ASSERT_TRUE(error_.empty()) << error_; }

  static QString Root() { return dir_->filePath(QStringLiteral("root")); }
  // Maps an absolute path in the package to its place under the extracted root: "/usr/bin/corvane"
  // becomes "<temporary folder>/root/usr/bin/corvane". This is valid only after SetUpTestSuite
  // made dir_.
  static QString Installed(const QString& path) { return Root() + path; }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString deb_;
  static inline std::string error_;
};

TEST_F(PackageTest, FieldsNameTheReleaseAndTheLibrariesItNeeds) {
  // The file name carries the version, revision 1 and the amd64 architecture.
  EXPECT_EQ(QFileInfo(deb_).fileName(),
            QStringLiteral("corvane_%1-1_amd64.deb").arg(CORVANE_PROJECT_VERSION))
      << "a Debian revision after the version";
  const Output fields = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_});
  ASSERT_EQ(fields.code, 0) << fields.Both().toStdString();
  std::map<QString, QString> field;
  // dpkg-deb -f prints "Field: value" lines. Continuation lines of a long field start with a space
  // and are skipped, so each field keeps only its first line.
  for (const QString& line : fields.out.split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon > 0 && !line.startsWith(QLatin1Char(' ')))
      field[line.left(colon)] = line.mid(colon + 2);
  }
  EXPECT_EQ(field["Package"], QStringLiteral("corvane"));
  EXPECT_EQ(field["Version"], QStringLiteral(CORVANE_PROJECT_VERSION "-1"));
  EXPECT_EQ(field["Section"], QStringLiteral("misc"));
  EXPECT_EQ(field["Priority"], QStringLiteral("optional"));
  EXPECT_EQ(field["Homepage"], QStringLiteral("https://corvane.app"));
  EXPECT_EQ(field["Recommends"], QStringLiteral("xdg-utils"));
  EXPECT_TRUE(field["Maintainer"].contains(QStringLiteral("<support@corvane.app>")));
  EXPECT_TRUE(field["Description"].startsWith(QStringLiteral("hints and autoplay")));
  // Computed from the program's shared libraries.
  for (const char* library :
       {"libqt6widgets6", "libqt6network6", "libqt6multimedia6", "libqt6gui6", "libxcb1",
        "libxcb-xtest0", "libxcb-shm0", "libxcb-composite0", "libc6"})
    EXPECT_TRUE(field["Depends"].contains(QString::fromLatin1(library)))
        << library << " in " << field["Depends"].toStdString();
  // This is a substring test, so a package name with a version or suffix after these words also
  // counts.
  for (const char* developer : {"libpng", "gtest", "httplib", "nlohmann", "libqt6test"})
    EXPECT_FALSE(field["Depends"].contains(QString::fromLatin1(developer))) << developer;
}

TEST_F(PackageTest, HoldsTheProgramAndWhatComesWithIt) {
  const Output list = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb_});
  ASSERT_EQ(list.code, 0) << list.Both().toStdString();
  // "-rw-r--r-- root/root  1234 2026-12-13 12:00 ./usr/share/..."
  std::map<QString, QString> modes;
  for (const QString& line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Splits on runs of spaces: the mode comes first, owner/group second and the path last.
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Inside the loop, a failed ASSERT ends the whole test at the first short line.
    ASSERT_GE(parts.size(), 6) << line.toStdString();
    EXPECT_EQ(parts[1], QStringLiteral("root/root")) << line.toStdString();
    const QString& path = parts.last();
    EXPECT_TRUE(path.startsWith(QStringLiteral("./usr/"))) << path.toStdString();
    modes[path] = parts[0];
  }
  // Each installed file with its exact mode; only the program is executable.
  const struct {
    const char* path;
    const char* mode;
  } expected[] = {
      {"./usr/bin/corvane", "-rwxr-xr-x"},
      {"./usr/share/applications/corvane.desktop", "-rw-r--r--"},
      {"./usr/share/icons/hicolor/scalable/apps/corvane.svg", "-rw-r--r--"},
      {"./usr/share/icons/hicolor/16x16/apps/corvane.png", "-rw-r--r--"},
      {"./usr/share/icons/hicolor/48x48/apps/corvane.png", "-rw-r--r--"},
      {"./usr/share/icons/hicolor/256x256/apps/corvane.png", "-rw-r--r--"},
      {"./usr/share/metainfo/app.corvane.Corvane.metainfo.xml", "-rw-r--r--"},
      {"./usr/share/man/man1/corvane.1.gz", "-rw-r--r--"},
      {"./usr/share/corvane/guide/index.html", "-rw-r--r--"},
      {"./usr/share/corvane/guide/main-window.png", "-rw-r--r--"},
      {"./usr/share/corvane/guide/beside-the-game.png", "-rw-r--r--"},
      {"./usr/share/doc/corvane/copyright", "-rw-r--r--"},
      {"./usr/share/doc/corvane/changelog.Debian.gz", "-rw-r--r--"},
      {"./usr/share/doc/corvane/changelog.gz", "-rw-r--r--"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    // The count is checked first, so the lookup below runs only for a listed path; that lookup
    // would otherwise insert an empty mode into the map.
    ASSERT_EQ(modes.count(QString::fromLatin1(e.path)), 1u);
    EXPECT_EQ(modes[QString::fromLatin1(e.path)], QString::fromLatin1(e.mode));
  }
  // The program finds its guide where the package puts it.
  EXPECT_TRUE(QFileInfo(QDir(Installed(QStringLiteral("/usr/bin")))
                            .filePath(QString::fromLatin1(kInstalledGuide)))
                  .isFile());
  // The program is stripped: no debugging sections.
  const Output sections =
      RunCommand(QStringLiteral("objdump"),
                 {QStringLiteral("-h"), Installed(QStringLiteral("/usr/bin/corvane"))});
  // objdump -h lists section headers; an unstripped program would list .debug_info.
  EXPECT_FALSE(sections.out.contains(QStringLiteral(".debug_info")));
  // The copyright file names the licence.
  QFile copyright(Installed(QStringLiteral("/usr/share/doc/corvane/copyright")));
  ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
  EXPECT_TRUE(copyright.readAll().contains("License: GPL-3.0-or-later"));
}

TEST_F(PackageTest, LintianFindsNoErrors) {
  // lintian fails only on error tags, runs under root, shows every tag with no display limit, and
  // may take ten minutes.
  const Output lintian = RunCommand(
      QStringLiteral("lintian"),
      {QStringLiteral("--fail-on"), QStringLiteral("error"), QStringLiteral("--allow-root"),
       QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb_},
      QProcessEnvironment::systemEnvironment(), 600000);
  EXPECT_EQ(lintian.code, 0) << lintian.Both().toStdString();
  // Besides the exit code, no output line may start with "E: ".
  EXPECT_FALSE(lintian.out.contains(
      QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
      << lintian.out.toStdString();
  // What lintian says besides errors, for whoever reads the test's output.
  if (!lintian.out.isEmpty()) std::printf("lintian:\n%s", qPrintable(lintian.out));
}

TEST_F(PackageTest, DesktopEntryMetainfoAndManPageValidate) {
  const Output desktop =
      RunCommand(QStringLiteral("desktop-file-validate"),
                 {Installed(QStringLiteral("/usr/share/applications/corvane.desktop"))});
  EXPECT_EQ(desktop.code, 0) << desktop.Both().toStdString();
  // Warnings count too: the validator must print nothing at all.
  EXPECT_TRUE(desktop.Both().trimmed().isEmpty()) << desktop.Both().toStdString();

  const QString metainfo =
      Installed(QStringLiteral("/usr/share/metainfo/app.corvane.Corvane.metainfo.xml"));
  // The validation makes no network checks, and only its exit code is checked.
  const Output appstream = RunCommand(QStringLiteral("appstreamcli"),
                                      {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                       QStringLiteral("--pedantic"), metainfo});
  EXPECT_EQ(appstream.code, 0) << appstream.Both().toStdString();

  // The metainfo names this release, the installed desktop entry, and
  // screenshots that the repository holds (at the release's tag).
  QFile file(metainfo);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QStringList releases;
  QString launchable;
  QStringList images;
  // Walks the start elements, collecting every release version in document order, the last
  // launchable and every image address.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("release")) {
      releases << xml.attributes().value(QStringLiteral("version")).toString();
    } else if (xml.name() == QLatin1String("launchable")) {
      // readElementText reads up to the element's end, so its text is not visited again.
      launchable = xml.readElementText();
    } else if (xml.name() == QLatin1String("image")) {
      images << xml.readElementText();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_FALSE(releases.isEmpty());
  // The first listed release must be this build's version.
  EXPECT_EQ(releases.constFirst(), QStringLiteral(CORVANE_PROJECT_VERSION));
  // The launchable names a desktop file, which must be installed in the applications folder.
  EXPECT_TRUE(
      QFileInfo(Installed(QStringLiteral("/usr/share/applications/") + launchable)).isFile())
      << launchable.toStdString();
  ASSERT_FALSE(images.isEmpty());
  const QString prefix = QStringLiteral("https://raw.githubusercontent.com/corvane/corvane/v%1/")
                             .arg(CORVANE_PROJECT_VERSION);
  for (const QString& image : images) {
    SCOPED_TRACE(image.toStdString());
    // Each screenshot must be a raw-file address at the tag v<version>. The rest of the address is
    // a path in the source tree, and that file must exist.
    ASSERT_TRUE(image.startsWith(prefix));
    EXPECT_TRUE(
        QFileInfo(QStringLiteral(CORVANE_SOURCE_DIR "/") + image.mid(prefix.size())).isFile());
  }

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A fixed width of 80 columns keeps the rendering independent of any terminal.
  environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
  const Output man = RunCommand(QStringLiteral("man"),
                                {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                 Installed(QStringLiteral("/usr/share/man/man1/corvane.1.gz"))},
                                environment);
  EXPECT_EQ(man.code, 0) << man.Both().toStdString();
  // With --warnings, groff's warnings go to stderr, which must stay empty.
  EXPECT_TRUE(man.err.isEmpty()) << man.err.toStdString();
  EXPECT_TRUE(man.out.contains(QStringLiteral("hints and autoplay"))) << man.out.toStdString();
  EXPECT_TRUE(man.out.contains(QStringLiteral("Corvane " CORVANE_PROJECT_VERSION)));
}

// The installed program: --version without a display, then its window on a
// private X server, closed as a window manager closes it.
TEST_F(PackageTest, TheInstalledProgramRuns) {
  const QString program = Installed(QStringLiteral("/usr/bin/corvane"));
  QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
  // With DISPLAY and WAYLAND_DISPLAY removed, --version must still work, needing no display
  // server.
  noDisplay.remove(QStringLiteral("DISPLAY"));
  noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const Output version = RunCommand(program, {QStringLiteral("--version")}, noDisplay, 30000);
  EXPECT_EQ(version.code, 0) << version.Both().toStdString();
  // The first line of the output is the program's name and version.
  EXPECT_TRUE(version.out.startsWith(QStringLiteral("corvane " CORVANE_PROJECT_VERSION "\n")));

  // Settings beside the program (a portable copy): not on top, and the news
  // from a closed port on this machine instead of the news server.
  {
    // The block closes the file before the program starts, so the program reads the whole
    // settings.
    QFile settings(Installed(QStringLiteral("/usr/bin/Tessaro.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[GENERAL]\nAlwaysOnTop:=0\n[NEWS]\nTickerUrl=http://127.0.0.1:9/ticker.txt\n");
  }
  std::string error;
  // A private X server running a window manager.
  auto server = xsession::XServer::Start({.windowManager = true, .extra = {}}, &error);
  ASSERT_NE(server, nullptr) << error;
  // A separate connection to the same server, used to find the program's window.
  auto platform = X11Platform::Connect(server->Display(), &error);
  ASSERT_NE(platform, nullptr) << error;
  pid_t pid = xsession::SpawnProcess({program.toStdString()}, server->Display());
  WindowId window = kNoWindow;
  // Polls for up to 30 seconds for a visible top-level window with the program's class name and
  // version title. When several match, the last one counts.
  const bool shown = xsession::WaitFor(
      [&] {
        for (WindowId w : platform->TopLevelWindows()) {
          if (platform->ClassName(w) == "corvane" &&
              platform->WindowText(w) == kProgramVersionText && platform->IsVisible(w)) {
            window = w;
          }
        }
        return window != kNoWindow;
      },
      std::chrono::seconds(30));
  // The program is stopped before the assertion can end the test, so it does not outlive it.
  if (!shown) xsession::StopProcess(pid);
  ASSERT_TRUE(shown) << "no Corvane window";

  xsession::TestClient client(server->Display());
  client.RequestClose(static_cast<xcb_window_t>(window));
  int status = -1;
  // waitpid with WNOHANG returns pid only once the program has ended, and then fills status. Until
  // then status stays -1, so the exit check below fails.
  const bool ended = xsession::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                       std::chrono::seconds(15));
  if (!ended) xsession::StopProcess(pid);
  EXPECT_TRUE(ended) << "the program did not end";
  // Only a normal exit with code 0 passes.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// pkg-config modules and everything they require, for a pkg-config folder
// that holds only these.
QSet<QString> PkgConfigClosure(QStringList modules) {
  // A breadth-first walk over each module's public and private requirements. seen skips modules
  // met before, so shared requirements and cycles are queried once.
  QSet<QString> seen;
  while (!modules.isEmpty()) {
    const QString module = modules.takeFirst();
    if (seen.contains(module)) continue;
    seen.insert(module);
    const Output required = RunCommand(
        QStringLiteral("pkg-config"),
        {QStringLiteral("--print-requires"), QStringLiteral("--print-requires-private"), module});
    // Each line names one module, possibly followed by a version after a space: "a >= 1.2" gives
    // "a".
    for (const QString& line : required.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      modules << line.section(QLatin1Char(' '), 0, 0).trimmed();
  }
  return seen;
}

// The program alone: configured where pkg-config knows only xcb and
// PipeWire (the Wayland backend's window stream) and CMake may not find
// GoogleTest, Google Benchmark or nlohmann-json, it needs nothing else, and
// its build has no tool, test or stand-in.
TEST(ProgramOnlyBuild, NeedsOnlyQtXcbAndPipeWire) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The private pkg-config folder holds only the copied .pc files of the xcb and PipeWire modules
  // and their requirements.
  const QString pcdir = dir.filePath(QStringLiteral("pkgconfig"));
  ASSERT_TRUE(QDir().mkpath(pcdir));
  for (const QString& module : PkgConfigClosure(
           {QStringLiteral("xcb"), QStringLiteral("xcb-xtest"), QStringLiteral("xcb-shm"),
            QStringLiteral("xcb-composite"), QStringLiteral("libpipewire-0.3")})) {
    // pcfiledir tells where pkg-config found the module's .pc file, which is then copied into the
    // private folder.
    const Output where =
        RunCommand(QStringLiteral("pkg-config"), {QStringLiteral("--variable=pcfiledir"), module});
    ASSERT_EQ(where.code, 0) << module.toStdString();
    const QString file = QStringLiteral("%1/%2.pc").arg(where.out.trimmed(), module);
    ASSERT_TRUE(QFile::copy(file, QDir(pcdir).filePath(module + QStringLiteral(".pc"))))
        << file.toStdString();
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // PKG_CONFIG_LIBDIR replaces pkg-config's default search path and the emptied PKG_CONFIG_PATH
  // adds none, so only the copied modules are found.
  environment.insert(QStringLiteral("PKG_CONFIG_LIBDIR"), pcdir);
  environment.insert(QStringLiteral("PKG_CONFIG_PATH"), QString());
  const QString build = dir.filePath(QStringLiteral("build"));
  // Options shared by both configure runs: the Ninja generator, plus CMake's
  // CMAKE_DISABLE_FIND_PACKAGE_<name> switches so find_package never finds GoogleTest, Google
  // Benchmark or nlohmann-json.
  const QStringList common = {QStringLiteral("-S"),
                              QStringLiteral(CORVANE_SOURCE_DIR),
                              QStringLiteral("-B"),
                              build,
                              QStringLiteral("-G"),
                              QStringLiteral("Ninja"),
                              QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"),
                              QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"),
                              QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON")};

  // The tests need the tools: a clear refusal.
  const Output refused =
      RunCommand(QStringLiteral(CORVANE_CMAKE),
                 common + QStringList{QStringLiteral("-DCORVANE_BUILD_TOOLS=OFF")}, environment);
  // Tools off while tests stay on must fail, and the message must name CORVANE_BUILD_TESTS=OFF.
  EXPECT_NE(refused.code, 0);
  EXPECT_TRUE(refused.Both().contains(QStringLiteral("CORVANE_BUILD_TESTS=OFF")))
      << refused.Both().toStdString();
  // Removes the failed build folder so the next configure starts with no cache.
  QDir(build).removeRecursively();

  // With tools, tests and benchmarks all off, configuring must succeed with only Qt, xcb and
  // PipeWire available.
  const Output configured =
      RunCommand(QStringLiteral(CORVANE_CMAKE),
                 common + QStringList{QStringLiteral("-DCORVANE_BUILD_TOOLS=OFF"),
                                      QStringLiteral("-DCORVANE_BUILD_TESTS=OFF"),
                                      QStringLiteral("-DCORVANE_BUILD_BENCHMARKS=OFF")},
                 environment);
  ASSERT_EQ(configured.code, 0) << configured.Both().toStdString();
  QFile cache(QDir(build).filePath(QStringLiteral("CMakeCache.txt")));
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  // The cache must hold no entry for any of these packages or libraries.
  const QByteArray cached = cache.readAll();
  for (const char* found : {"Qt6Test_DIR:", "GTest_DIR:", "nlohmann_json_DIR:", "benchmark_DIR:",
                            "LIBPNG_FOUND", "CPP_HTTPLIB"})
    EXPECT_FALSE(cached.contains(found)) << found;

  // ninja -t targets all lists every target as "name: rule"; the text before ": " is the name.
  const Output targets =
      RunCommand(QStringLiteral("ninja"), {QStringLiteral("-C"), build, QStringLiteral("-t"),
                                           QStringLiteral("targets"), QStringLiteral("all")});
  ASSERT_EQ(targets.code, 0) << targets.Both().toStdString();
  QSet<QString> built;
  for (const QString& line : targets.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    built.insert(line.section(QStringLiteral(": "), 0, 0));
  EXPECT_TRUE(built.contains(QStringLiteral("corvane")));
  for (const char* developer :
       {"standin-server", "corvane-scan", "corvane-demo", "corvane-showcase", "corvane-draw-art",
        "corvane-cut-templates", "skin_tests", "main_window_tests", "corvane_standin",
        "corvane_platform_virtual", "corvane_image_files", "corvane_art", "corvane_xsession",
        "corvane_rig"})
    EXPECT_FALSE(built.contains(QString::fromLatin1(developer))) << developer;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // Qt's application object exists for the whole run and is created before GoogleTest reads its
  // options.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
