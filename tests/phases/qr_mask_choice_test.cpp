#include "phases/qr_mask_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace vel::phases {
namespace {

struct codeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using Code = std::unique_ptr<QRcode, codeDeleter>;

// The library searching for the mask itself is the reference: every
// module of ours must match it, over payloads of every size class (one,
// two and three words per line) and all four levels.
TEST(EncodeQRSymbol, TheSymbolTheLibraryChooses) {
  std::mt19937 random(20261215);
  struct Case {
    QRecLevel level;
    int payloads;
    int longest;
  };
  int widest = 0;
  for (const Case c : {Case{QR_ECLEVEL_M, 300, 331}, Case{QR_ECLEVEL_L, 40, 2900}, Case{QR_ECLEVEL_Q, 60, 600},
                       Case{QR_ECLEVEL_H, 60, 400}}) {
    std::uniform_int_distribution<int> length(1, c.longest);
    for (int n = 0; n < c.payloads; ++n) {
      std::string bytes(static_cast<size_t>(length(random)), '\0');
      // Text-like payloads and raw bytes alike.
      const bool text = n % 2 == 0;
      for (char& b : bytes) b = static_cast<char>(text ? 32 + random() % 95 : random() % 256);
      SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << bytes.size() << " bytes, n " << n);

      Code reference(QRcode_encodeData(static_cast<int>(bytes.size()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), 0, c.level));
      ASSERT_NE(reference, nullptr) << std::strerror(errno);
      const Result<QRModules> symbol = EncodeQRSymbol(bytes, c.level);
      ASSERT_TRUE(symbol.ok()) << symbol.message();
      const QRModules& ours = *symbol;

      const int width = reference->width;
      ASSERT_EQ(ours.width, width);
      ASSERT_EQ(ours.rows.size(), static_cast<size_t>(width));
      widest = std::max(widest, width);
      int differing = 0;
      for (int y = 0; y < width; ++y) {
        for (int x = 0; x < 64 * 3; ++x) {
          const bool dark = ((ours.rows[y][x / 64] >> (x % 64)) & 1U) != 0;
          const bool want = x < width && (reference->data[y * width + x] & 1U) != 0;
          differing += dark != want ? 1 : 0;
        }
      }
      ASSERT_EQ(differing, 0) << "mask " << ours.mask;
    }
  }
  EXPECT_GT(widest, 128);  // three words per line were exercised
}

}  // namespace
}  // namespace vel::phases
