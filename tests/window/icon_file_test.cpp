/*
 * Checks reading an icon file into its images and choosing the PNG image nearest a wanted size.
 * The built-in icon is tested as it is; the other cases use small files that iconFile assembles in
 * memory, with a few bytes standing in for each picture. Malformed files are made by changing or
 * cutting a valid one.
 */
#include "window/icon_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/resources.h"

namespace vel::app {
namespace {

const std::string kPNGStart("\x89PNG\r\n\x1a\n", 8);

// Needs at + 4 <= b.size(), since indexing is unchecked; the caller asserts 24 bytes before
// reading at 16 and 20.
uint32_t bigEndian32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Low byte first: le(256, 2) gives 00 01. Bits beyond the given bytes are dropped, and bytes must
// not exceed 4.
std::string le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

// An icon file with one entry per (side, image bytes) pair.
std::string iconFile(const std::vector<std::pair<int, std::string>>& images) {
  std::string head = le(0, 2) + le(1, 2) + le(static_cast<uint32_t>(images.size()), 2);
  std::string data;
  // Image data starts after the 6-byte header and one 16-byte entry per image, so at 38 for two
  // images.
  const size_t first = 6 + 16 * images.size();
  for (const auto& [side, bytes] : images) {
    // 256 does not fit in one byte, so the format writes it as 0.
    head += static_cast<char>(side == 256 ? 0 : side);
    head += static_cast<char>(side == 256 ? 0 : side);
    head += std::string(2, '\0') + le(1, 2) + le(32, 2);
    // The offset counts the data added so far, so it must be computed before this image's bytes
    // are appended.
    head += le(static_cast<uint32_t>(bytes.size()), 4) + le(static_cast<uint32_t>(first + data.size()), 4);
    data += bytes;
  }
  return head + data;
}

TEST(IconFile, BuiltInIconHoldsFivePNGImagesOfTheirStatedSizes) {
  auto images = ReadIconImages(resources::TerminalIcon());
  ASSERT_TRUE(images.ok()) << images.message();
  std::vector<int> sides;
  for (const IconImage& image : *images) {
    sides.push_back(image.width);
    EXPECT_EQ(image.height, image.width);
    ASSERT_TRUE(image.png) << image.width;
    // The PNG header's own width and height agree with the directory.
    ASSERT_GE(image.data.size(), 24u);
    EXPECT_EQ(bigEndian32(image.data, 16), static_cast<uint32_t>(image.width));
    EXPECT_EQ(bigEndian32(image.data, 20), static_cast<uint32_t>(image.height));
  }
  EXPECT_EQ(sides, (std::vector<int>{256, 64, 48, 32, 16}));
}

TEST(IconFile, ClosestPNGImageSkipsBitmapsAndPrefersTheLargerOnATie) {
  // The explicit length 10 keeps the zero bytes, at which a plain C string would end.
  const std::string file =
      iconFile({{48, std::string("\x28\0\0\0bitmap", 10)}, {32, kPNGStart + "32"}, {64, kPNGStart + "64"},
                {16, kPNGStart + "16"}, {256, kPNGStart + "256"}});
  auto images = ReadIconImages(file);
  ASSERT_TRUE(images.ok()) << images.message();
  ASSERT_EQ(images->size(), 5u);
  EXPECT_FALSE((*images)[0].png);
  EXPECT_EQ((*images)[4].width, 256);
  // The bitmap is the only 48, so 48 lies 16 from both 32 and 64 and takes 64; 24 likewise takes
  // 32. For 40 there is no tie: 32 is 8 away, 64 is 24.
  const std::pair<int, int> wanted_found[] = {{16, 16}, {48, 64}, {40, 32}, {24, 32}, {1000, 256}};
  for (const auto& [wanted, found] : wanted_found) {
    const IconImage* best = ClosestPNGImage(*images, wanted);
    ASSERT_NE(best, nullptr) << wanted;
    EXPECT_EQ(best->width, found) << wanted;
    EXPECT_EQ(best->data, kPNGStart + std::to_string(found));
  }
  EXPECT_EQ(ClosestPNGImage({}, 48), nullptr);
}

TEST(IconFile, MalformedFilesAreRefused) {
  const std::string good = iconFile({{16, kPNGStart + "x"}});
  std::string cursor = good;
  cursor[2] = 2;  // type 2 is a cursor
  std::string outside = good;
  // Byte 18 is the low byte of the only entry's offset: 22 becomes 100 in a 31-byte file.
  outside[6 + 12] = 100;  // image offset past the end
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"cursor", cursor},
      {"directory cut short", good.substr(0, 6 + 8)},
      {"image outside the file", outside},
      {"image cut short", good.substr(0, good.size() - 1)},
  };
  for (const auto& [name, file] : cases) EXPECT_FALSE(ReadIconImages(file).ok()) << name;
  // The unchanged file is accepted, so the refusals above come from the changes made to it.
  EXPECT_TRUE(ReadIconImages(good).ok());
}

}  // namespace
}  // namespace vel::app
