// The sprites' pixel test reads opacity masks a word at a time; these tests hold it to the
// texel-by-texel scan it replaced, on the game's own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixOpacityMask.h"
#include "engine/OrlixSprite.h"
#include "platform/Platform.h"

using namespace orlix;

namespace {

// The comparison takes in X and Y even without a hit, so a miss must leave both at 0 to equal
// another miss.
struct TContact {
  bool Hit = false;
  std::int32_t X = 0, Y = 0;  // in the first sprite's box
  bool operator==(const TContact&) const = default;
};

// GoogleTest finds this by argument lookup and prints contacts readably when ASSERT_EQ fails.
std::ostream& operator<<(std::ostream& out, const TContact& c) {
  return c.Hit ? out << "contact at " << c.X << "," << c.Y : out << "no contact";
}

// The pixel test as the engine did it before the masks: every texel through PixelAt, the
// scan one column and one row in from the overlap's corner, the last row and column unread.
TContact ReferenceContact(const TSprite& a, const TSprite& b) {
  TRect r;
  if (!IntersectRect(r, a.BoundsRect, b.BoundsRect)) return {};
  // The limit is the whole picture, not the tile: a box larger than its tile reads neighbouring
  // tiles, and reads 0 only past the picture's edge.
  const auto texel = [](const TSprite& s, std::int32_t column, std::int32_t row) -> std::uint32_t {
    const TImageListItem& image = *s.Image;
    if (column < 0 || row < 0 || column >= image.ImageWidth || row >= image.ImageHeight) return 0;
    return image.Texture->PixelAt(column, row);
  };
  // A mirrored sprite starts at the far side of its box and is walked backwards. With a box 32
  // wide and dx = 5, the upright start is column 6 and the mirrored one 26, both before the tile's
  // offset is added.
  const auto start = [&r](const TSprite& s, std::int32_t& column, std::int32_t& row) {
    const std::int32_t dx = r.Left - s.BoundsRect.Left, dy = r.Top - s.BoundsRect.Top;
    column = (s.MirrorX ? s.BoundsRect.Width() - dx - 1 : dx + 1) + s.PatternLeft;
    row = (s.MirrorY ? s.BoundsRect.Height() - dy - 1 : dy + 1) + s.PatternTop;
  };
  std::int32_t columnA, rowA, columnB, rowB;
  start(a, columnA, rowA);
  start(b, columnB, rowB);
  // An overlap 10 high gives 9 steps, and one only a single row high gives none, so it never
  // counts as contact.
  for (std::int32_t py = r.Top; py <= r.Bottom - 2; ++py) {
    const std::int32_t i = py - r.Top;
    for (std::int32_t px = r.Left; px <= r.Right - 2; ++px) {
      const std::int32_t j = px - r.Left;
      if (texel(a, columnA + (a.MirrorX ? -j : j), rowA + (a.MirrorY ? -i : i)) != 0 &&
          texel(b, columnB + (b.MirrorX ? -j : j), rowB + (b.MirrorY ? -i : i)) != 0)
        return {true, px - a.BoundsRect.Left, py - a.BoundsRect.Top};
    }
  }
  return {};
}

// Stands in for a game sprite and records what the engine's collision pass reports, in the order
// of the calls.
class TProbe : public TSprite {
 public:
  using TSprite::TSprite;
  void DoCollision(TSprite*, std::int32_t x, std::int32_t y) override { Contacts.push_back({true, x, y}); }
  std::vector<TContact> Contacts;
};

// The game's images with their textures made, as the game makes them.
class GameImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::SetMessageBoxHeadless(true);
    Device = CreateNullDevice();
    for (const char* file : {"data.rlx", "data1.rlx"}) {
      // Growing the vector for the second file relocates the first collection after Images has
      // taken pointers to its items, so the items' addresses must not depend on where the
      // collection lies.
      Lists.emplace_back();
      TImageListCollection& list = Lists.back();
      list.LoadFromFile((std::filesystem::path(QUENRAX_BINARY_DIR) / "Data" / file).string());
      for (std::int32_t i = 0; i < list.Count(); ++i) {
        list.Items(i)->LoadTexture(Device.get(), nullptr, QUENRAX_BINARY_DIR);
        Images.push_back(list.Items(i));
      }
    }
  }
  // Released in reverse order of dependence: the borrowed pointers, then the lists they point
  // into, then the device the textures were loaded with.
  static void TearDownTestSuite() {
    Images.clear();
    Lists.clear();
    Device.reset();
  }
  static inline std::unique_ptr<IOrlixDevice> Device;
  static inline std::vector<TImageListCollection> Lists;
  static inline std::vector<TImageListItem*> Images;
};

struct TPlacementKind {
  const char* Name;
  bool MirrorA, MirrorB;  // MirrorX and MirrorY of one sprite together
  bool ResizeBoxes;       // boxes larger or smaller than the tile: the scan reads past it
  int Spread;             // how far from the origin the pair may lie
};

// Each case places two random sprites, works out the contact by the slow scan, then lets the
// engine's collision pass report its own; the two must agree on both the hit and its position.
TEST_F(GameImages, MaskedPixelTestFindsTheSameContactsAsTheTexelScan) {
  ASSERT_GT(Images.size(), 20u);
  static constexpr TPlacementKind kKinds[] = {
      {"upright", false, false, false, 900},
      {"first mirrored", true, false, false, 900},
      {"both mirrored", true, true, false, 900},
      {"resized boxes", false, true, true, 900},
      {"off the screen's top left", true, false, false, 20},
  };
  // The fixed seed lets a failing case number be run again with the same standard library. An
  // added or removed draw shifts all the cases after it.
  std::mt19937 random(20240611);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int contacts = 0;
  for (const TPlacementKind& kind : kKinds) {
    for (int n = 0; n < 3000; ++n) {
      TOrlixSprite engine;
      auto* a = new TProbe(&engine);
      auto* b = new TProbe(&engine);
      for (TProbe* s : {a, b}) {
        s->SetImage(Images[std::size_t(pick(0, int(Images.size()) - 1))]);
        // The clamp keeps the range valid for a picture that reports no patterns.
        s->SetPatternIndex(pick(0, std::max(0, s->Image->PatternCount() - 1)));
        s->Collide = s->PixelCheck = true;
        if (kind.ResizeBoxes) {
          // A width of 32 becomes 16 to 44; the lower limit of 1 keeps the box from vanishing.
          s->SetWidth(std::max(1, s->Width + pick(-s->Width / 2, 12)));
          s->SetHeight(std::max(1, s->Height + pick(-s->Height / 2, 12)));
        }
      }
      a->MirrorX = kind.MirrorA && pick(0, 1);
      a->MirrorY = kind.MirrorA && pick(0, 1);
      b->MirrorX = kind.MirrorB && pick(0, 1);
      b->MirrorY = kind.MirrorB && pick(0, 1);
      // With the small spread the sprite is also moved back by its own size, so a 32 wide one
      // starts between -52 and 12 and often has negative coordinates.
      const int ax = pick(-kind.Spread, kind.Spread) - (kind.Spread < 100 ? a->Width : 0);
      const int ay = pick(-kind.Spread, kind.Spread) - (kind.Spread < 100 ? a->Height : 0);
      a->SetX(float(ax));
      a->SetY(float(ay));
      // The offset runs from b just touching a's left edge to just touching its right edge, so
      // near misses come up as well as overlaps.
      b->SetX(float(ax + pick(-b->Width, a->Width)));
      b->SetY(float(ay + pick(-b->Height, a->Height)));
      const TContact expected = ReferenceContact(*a, *b);
      engine.Collision();
      // The scan stops at its first contact, so only the first report is compared; no report
      // becomes the default TContact, which is also the scan's answer for a miss.
      const TContact found = a->Contacts.empty() ? TContact{} : a->Contacts.front();
      ASSERT_EQ(found, expected) << kind.Name << " case " << n << ": " << a->Image->Name << " #" << a->PatternIndex
                                 << " at " << ax << "," << ay << " with " << b->Image->Name << " #" << b->PatternIndex
                                 << " at " << b->BoundsRect.Left << "," << b->BoundsRect.Top;
      // Both sprites must be told of a contact, or neither.
      ASSERT_EQ(b->Contacts.size(), a->Contacts.size());
      contacts += expected.Hit;
    }
  }
  // Enough of the pairs touch for the comparison to mean something.
  EXPECT_GT(contacts, 2000);
}

TEST(OrlixOpacityMask, RunsReadAcrossWordsAndStopAtThePictureEdges) {
  // 130 texels wide: three words a row, the last one partly used.
  TPixelImage pixels;
  pixels.Width = 130;
  pixels.Height = 2;
  // Every third texel of row 0 has the lowest non-zero alpha, which must already count as opaque.
  // Row 1 is empty, so bits taken from the wrong row would show.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 130; ++x) pixels.Pixels.push_back(y == 0 && x % 3 == 0 ? 0x01000000u : 0u);
  const TTexturePtr texture = MakeTextureFromImage(pixels, false, 0);
  const TOpacityMask mask(*texture, 130, 2);
  // The starts lie on both sides of the word and picture edges: from -64 all 64 columns are
  // outside, while from -63 only bit 63 lands on column 0.
  for (int x : {-70, -64, -63, -1, 0, 1, 63, 64, 100, 129, 130, 200}) {
    std::uint64_t expected = 0, mirrored = 0;
    for (int i = 0; i < 64; ++i) {
      // Mirrored runs count from the right edge: from x = 1, bit 0 is column 128 and the first set
      // bit is bit 2, column 126.
      const int column = x + i, mirror = 129 - x - i;
      if (column >= 0 && column < 130 && column % 3 == 0) expected |= std::uint64_t(1) << i;
      if (mirror >= 0 && mirror < 130 && mirror % 3 == 0) mirrored |= std::uint64_t(1) << i;
    }
    EXPECT_EQ(mask.Run(x, 0, false), expected) << "from column " << x;
    EXPECT_EQ(mask.Run(x, 0, true), mirrored) << "mirrored from column " << x;
    EXPECT_EQ(mask.Run(x, 1, false), 0u);
  }
  // Rows above and below the picture read as empty, as in the texel scan.
  EXPECT_EQ(mask.Run(0, -1, false), 0u);
  EXPECT_EQ(mask.Run(0, 2, false), 0u);
}

// The same item is asked for its mask after each change, so a mask kept from an earlier call must
// not be returned once the texture's contents, the texture itself or the picture's size differ.
TEST(OrlixOpacityMask, FollowsTheTextureWhenItIsRewrittenOrReplaced) {
  TPixelImage pixels;
  pixels.Width = pixels.Height = 4;
  pixels.Pixels.assign(16, 0);
  TImageListItem item;
  item.ImageWidth = item.ImageHeight = 4;
  item.Texture = MakeTextureFromImage(pixels, false, 0);
  EXPECT_FALSE(item.CollisionMask().At(1, 1));
  std::uint8_t* bits;
  int pitch;
  ASSERT_TRUE(item.Texture->Lock(bits, pitch));
  // At four bytes a texel, pitch + 4 is the second texel of the second row; one non-zero byte is
  // enough to fill it.
  bits[pitch + 4] = 0x80;  // texel (1, 1)
  item.Texture->Unlock(true);
  EXPECT_TRUE(item.CollisionMask().At(1, 1));
  // Index 2 is column 2 of row 0. The locked write went to the old texture and not to this array,
  // so (1, 1) is empty again in the new one.
  pixels.Pixels[2] = 0xFF000000u;
  item.Texture = MakeTextureFromImage(pixels, false, 0);
  EXPECT_FALSE(item.CollisionMask().At(1, 1));
  EXPECT_TRUE(item.CollisionMask().At(2, 0));
  item.ImageWidth = 2;  // texels past the picture's width are not part of it
  EXPECT_FALSE(item.CollisionMask().At(2, 0));
}

}  // namespace
