// The window program under a virtual display: a screenshot run writes a PNG of the
// window's size, and what it shows is drawn (the error screen here: broken content).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

int RunWindowed(const std::string& args) {
  std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' '" + std::string(ORERUSH_BINARY) + "' " + args +
                    " > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("orerush-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ScreenshotTest, GameRunShowsTheFirstLevelInAWindowSizedPicture) {
  fs::path png = dir / "game.png";
  // 7 s: the entry scene and the start-up fade are over, the level is built.
  ASSERT_EQ(RunWindowed("--screenshot '" + png.string() + "' --seconds 7 --save-dir '" + (dir / "save").string() + "'"), 0);
  Image img;
  ASSERT_TRUE(ReadPng(png, &img));
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
  EXPECT_GT(DistinctColours(img), 40u);  // a lit scene, not a clear colour or the black fade
}

TEST_F(ScreenshotTest, BrokenContentShowsTheErrorScreen) {
  fs::path data = dir / "data";
  fs::create_directories(data / "assets/Table");
  fs::copy(fs::path(ORERUSH_SOURCE_DIR) / "assets/tables", data / "assets/tables", fs::copy_options::recursive);
  std::ofstream(data / "assets/Table/LevelMap.json") << "[{\"width\": 3,";
  fs::path png = dir / "error.png";
  EXPECT_EQ(RunWindowed("--screenshot '" + png.string() + "' --data-path '" + data.string() + "' --save-dir '" +
                (dir / "save").string() + "'"),
            3);
  Image img;
  ASSERT_TRUE(ReadPng(png, &img));
  EXPECT_EQ(img.width, 540);
  EXPECT_GT(DistinctColours(img), 4u);  // text on the panel, not a flat fill
}

}  // namespace
