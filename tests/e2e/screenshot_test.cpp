// The window program under a virtual display (DISPLAY comes from the test's own server): a
// screenshot run writes a PNG of the window's size, and what it shows is drawn, on the
// desktop GL context and on the OpenGL ES 3.0 one (the error screen: broken content).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

bool ReadPng(const fs::path& path, Image* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Distinct colours among a sample of pixels: 1 means a flat, blank picture.
size_t DistinctColours(const Image& img) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 97)
    seen.insert(img.rgba[i] << 24 | img.rgba[i + 1] << 16 | img.rgba[i + 2] << 8 | img.rgba[i + 3]);
  return seen.size();
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mean difference of two same-sized pictures per channel, 0 ... 255.
double MeanDifference(const Image& a, const Image& b) {
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return sum / double(a.rgba.size());
}

// The two GL contexts the window can run on.
struct Context {
  const char* name;
  const char* flag;
  bool es;
};
const Context kDesktop{"desktop", "", false};
const Context kEs{"es", "--gles", true};

void PrintTo(const Context& c, std::ostream* os) { *os << c.name; }

// A scratch folder per test process and context.
fs::path ScratchDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("orerush-shot-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the program on `context` with `args`; its stderr goes to *log.
int RunWindowed(const Context& context, const fs::path& dir, const std::string& args, std::string* log) {
  fs::path err = dir / "stderr.txt";
  std::string cmd = "'" + std::string(ORERUSH_BINARY) + "' " + context.flag + " " + args + " > /dev/null 2> '" +
                    err.string() + "'";
  int status = std::system(cmd.c_str());
  *log = ReadText(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// 7 s: the entry scene and the start-up fade are over, the level is built. A fixed seed and
// fixed frames, so both contexts show the same moment.
TEST(ScreenshotTest, GameRunShowsTheFirstLevelAlikeOnTheDesktopAndTheEsContext) {
  ASSERT_TRUE(HaveDisplay()) << "run under own_display (or another X server)";
  Image shots[2];
  for (int i = 0; i < 2; ++i) {
    const Context& c = i == 0 ? kDesktop : kEs;
    SCOPED_TRACE(c.name);
    fs::path dir = ScratchDir(c.name);
    fs::path png = dir / "game.png";
    std::string log;
    ASSERT_EQ(RunWindowed(c, dir,
                          "--screenshot '" + png.string() + "' --seconds 7 --seed 5 --save-dir '" +
                              (dir / "save").string() + "'",
                          &log),
              0)
        << log;
    // The program logs the context it got: ES only when asked for.
    ASSERT_NE(log.find("[Window] OpenGL "), std::string::npos) << log;
    EXPECT_EQ(log.find("[Window] OpenGL ES 3.") != std::string::npos, c.es) << log;
    ASSERT_TRUE(ReadPng(png, &shots[i]));
    fs::remove_all(dir);
    EXPECT_EQ(shots[i].width, 540);
    EXPECT_EQ(shots[i].height, 960);
    EXPECT_GT(DistinctColours(shots[i]), 40u);  // a lit scene, not a clear colour or the black fade
  }
  // The shaders and calls behave alike on both.
  EXPECT_LT(MeanDifference(shots[0], shots[1]), 2.0);
}

// settings.json's "gles" picks the ES context as the flag does; a value of the wrong type
// stops the program before any window opens.
TEST(ScreenshotTest, TheGlesSettingPicksTheContext) {
  ASSERT_TRUE(HaveDisplay()) << "run under own_display (or another X server)";
  struct Case {
    const char* settings;
    int status;
    bool es;
  };
  const Case cases[] = {{R"({"gles": true})", 0, true}, {R"({"gles": false})", 0, false}, {R"({"gles": "yes"})", 2, false}};
  fs::path dir = ScratchDir("settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    fs::create_directories(dir / "save");
    std::ofstream(dir / "save" / "settings.json") << c.settings;
    std::string log;
    EXPECT_EQ(RunWindowed(kDesktop, dir,
                          "--screenshot '" + (dir / "s.png").string() + "' --seconds 0.2 --save-dir '" +
                              (dir / "save").string() + "'",
                          &log),
              c.status)
        << log;
    EXPECT_EQ(log.find("[Window] OpenGL ES 3.") != std::string::npos, c.es) << log;
    if (c.status == 2) {
      EXPECT_NE(log.find("\"gles\" must be true or false"), std::string::npos) << log;
    }
  }
  fs::remove_all(dir);
}

class ScreenshotContextTest : public ::testing::TestWithParam<Context> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HaveDisplay()) << "run under own_display (or another X server)";
    dir = ScratchDir(std::string("broken-") + GetParam().name);
  }
  void TearDown() override { fs::remove_all(dir); }
  int Run(const std::string& args) { return RunWindowed(GetParam(), dir, args, &log); }
  fs::path dir;
  std::string log;
};

INSTANTIATE_TEST_SUITE_P(Contexts, ScreenshotContextTest, ::testing::Values(kDesktop, kEs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ScreenshotContextTest, BrokenContentShowsTheErrorScreen) {
  fs::path data = dir / "data";
  fs::create_directories(data / "assets/Table");
  fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets/tables", data / "assets/tables", fs::copy_options::recursive);
  std::ofstream(data / "assets/Table/LevelMap.json") << "[{\"width\": 3,";
  fs::path png = dir / "error.png";
  EXPECT_EQ(Run("--screenshot '" + png.string() + "' --data-path '" + data.string() + "' --save-dir '" +
                (dir / "save").string() + "'"),
            3)
      << log;
  Image img;
  ASSERT_TRUE(ReadPng(png, &img));
  EXPECT_EQ(img.width, 540);
  EXPECT_GT(DistinctColours(img), 4u);  // text on the panel, not a flat fill
}

}  // namespace
