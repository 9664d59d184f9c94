#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixSprite.h"

using namespace orlix;

namespace {

// Records what the engine does to it.
class TProbe : public TSprite {
 public:
  TProbe(TOrlixSprite* engine, std::string name, std::int32_t z, std::vector<std::string>* log = nullptr)
      : TSprite(engine), Log(log) {
    SetName(name);
    SetZ(z);
  }
  void DoMove(float) override {
    ++Moves;
    if (Log) Log->push_back("move " + Name);
    if (OnMove) OnMove(this);
  }
  void DoCollision(TSprite* other, std::int32_t x, std::int32_t y) override {
    Contacts.push_back({other->Name, x, y});
    if (OnCollide) OnCollide(this, other);
  }
  struct Contact { std::string With; std::int32_t X, Y; };
  std::vector<Contact> Contacts;
  std::vector<std::string>* Log;
  int Moves = 0;
  std::function<void(TProbe*)> OnMove;
  std::function<void(TProbe*, TSprite*)> OnCollide;
};

std::vector<std::string> Names(const TOrlixSprite& engine) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < engine.Count(); ++i) names.push_back(engine.Items(i)->Name);
  return names;
}

// An image whose pixels are drawn from a text mask ('#' solid, '.' transparent).
std::unique_ptr<TImageListItem> MaskImage(const std::vector<std::string>& rows, int tileW = 0, int tileH = 0) {
  auto item = std::make_unique<TImageListItem>();
  TPixelImage pixels;
  pixels.Height = int(rows.size());
  pixels.Width = int(rows[0].size());
  for (const auto& row : rows)
    for (char c : row) pixels.Pixels.push_back(c == '#' ? 0xFF102030u : 0u);
  item->ImageWidth = pixels.Width;
  item->ImageHeight = pixels.Height;
  item->TileWidth = tileW ? tileW : pixels.Width;
  item->TileHeight = tileH ? tileH : pixels.Height;
  item->PatternColumns = item->ImageWidth / item->TileWidth;
  item->PatternRows = item->ImageHeight / item->TileHeight;
  item->Texture = MakeTextureFromImage(pixels, false, 0);
  return item;
}

}  // namespace

TEST(OrlixSprite, DefaultsAndSetters) {
  TOrlixSprite engine;
  auto* s = new TSprite(&engine);
  EXPECT_EQ(s->Width, 10);
  EXPECT_EQ(s->X2, 10);
  EXPECT_EQ(s->BoundsRect, TRect{});  // untouched until the first setter
  s->SetX(2.5f);
  s->SetY(-2.5f);
  EXPECT_EQ(s->BoundsRect, (TRect{3, -3, 13, 7}));
  EXPECT_FLOAT_EQ(s->CenterX, 7.5f);
  s->SetWidth(20);  // bounds follow, corners and centre do not
  EXPECT_EQ(s->BoundsRect.Right, 23);
  EXPECT_FLOAT_EQ(s->X2, 12.5f);
  s->SetAlpha(0x80);
  s->SetRed(0x1FF);  // low 8 bits
  EXPECT_EQ(s->Color3, 0x80FFFFFFu);
}

TEST(OrlixSprite, DepthOrderPutsNewerEqualDepthFirst) {
  TOrlixSprite engine;
  new TProbe(&engine, "a", 5);
  new TProbe(&engine, "b", 1);
  new TProbe(&engine, "c", 5);
  auto* d = new TProbe(&engine, "d", 9);
  EXPECT_EQ(Names(engine), (std::vector<std::string>{"b", "c", "a", "d"}));
  d->SetZ(9);  // unchanged depth: stays in place
  EXPECT_EQ(Names(engine).back(), "d");
  d->SetZ(5);
  EXPECT_EQ(Names(engine), (std::vector<std::string>{"b", "d", "c", "a"}));
  EXPECT_EQ(engine.Items(-1), nullptr);
  EXPECT_EQ(engine.Items(engine.Count()), nullptr);
}

TEST(OrlixSprite, DeadIsQueuedOnceAndFreedByTheEngine) {
  TOrlixSprite engine;
  auto* a = new TProbe(&engine, "a", 0);
  a->Collide = true;
  auto* b = new TProbe(&engine, "b", 0);
  b->Collide = true;
  a->SetX(0); a->SetY(0); b->SetX(5); b->SetY(5);
  a->Dead();
  a->Dead();
  engine.Move(1.0f);
  engine.Collision();
  EXPECT_EQ(a->Moves, 1);  // still moved
  EXPECT_TRUE(a->Contacts.empty());  // but no longer collides
  EXPECT_TRUE(b->Contacts.empty());
  engine.Dead();
  EXPECT_EQ(Names(engine), std::vector<std::string>{"b"});
  engine.Dead();  // nothing left to free
  EXPECT_EQ(engine.Count(), 1);
}

TEST(OrlixSprite, MovePassRulesForCreatedAndFreedSprites) {
  TOrlixSprite engine;
  std::vector<std::string> log;
  auto* a = new TProbe(&engine, "a", 0, &log);
  new TProbe(&engine, "b", 5, &log);
  // A sprite created during the pass behind the walker is not moved this frame (n is fixed).
  a->OnMove = [&](TProbe*) { if (log.size() == 1) new TProbe(&engine, "late", 9, &log); };
  engine.Move(1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"move a", "move b"}));

  // A sprite that has the engine free dead ones mid-pass ends the pass when the index runs out.
  TOrlixSprite engine2;
  log.clear();
  auto* first = new TProbe(&engine2, "first", 0, &log);
  auto* doomed = new TProbe(&engine2, "doomed", 1, &log);
  new TProbe(&engine2, "last", 2, &log);
  doomed->Dead();
  first->OnMove = [&](TProbe*) { engine2.Dead(); };
  engine2.Move(1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"move first", "move last"}));
}

TEST(OrlixSprite, BoxPairsReportOriginAndSkipNonColliders) {
  TOrlixSprite engine;
  auto* a = new TProbe(&engine, "a", 0);
  auto* b = new TProbe(&engine, "b", 0);
  auto* c = new TProbe(&engine, "c", 0);
  for (auto* s : {a, b, c}) { s->SetX(0); s->SetY(0); }
  a->Collide = b->Collide = true;  // c overlaps but does not collide
  b->PixelCheck = true;            // one side without PixelCheck: box contact
  engine.Collision();
  ASSERT_EQ(a->Contacts.size(), 1u);
  EXPECT_EQ(a->Contacts[0].With, "b");
  EXPECT_EQ(a->Contacts[0].X, 0);
  EXPECT_EQ(b->Contacts.size(), 1u);
  EXPECT_TRUE(c->Contacts.empty());
  // Touching edges are no contact.
  b->SetX(10);
  a->Contacts.clear();
  engine.Collision();
  EXPECT_TRUE(a->Contacts.empty());
  // PixelOnly never accepts the box alone.
  b->SetX(0);
  a->PixelOnly = true;
  engine.Collision();
  EXPECT_TRUE(a->Contacts.empty());
}

TEST(OrlixSprite, PixelTestFindsSolidOverlapOnly) {
  // Left half solid in one, right half solid in the other: boxes overlap, pixels do not.
  auto left = MaskImage({"##......", "##......", "##......", "##......"});
  auto right = MaskImage({"......##", "......##", "......##", "......##"});
  TOrlixSprite engine;
  auto* a = new TProbe(&engine, "a", 0);
  auto* b = new TProbe(&engine, "b", 0);
  a->SetImage(left.get());
  b->SetImage(right.get());
  for (auto* s : {a, b}) { s->Collide = s->PixelCheck = true; s->SetX(0); s->SetY(0); }
  engine.Collision();
  EXPECT_TRUE(a->Contacts.empty());
  // Mirrored, the right-hand silhouette comes over to the left.
  b->MirrorX = true;
  engine.Collision();
  ASSERT_EQ(a->Contacts.size(), 1u);
  EXPECT_EQ(b->Contacts.size(), 1u);
}

TEST(OrlixSprite, PixelContactPointIsInEachReceiversBox) {
  auto solid = MaskImage({"########", "########", "########", "########"});
  TOrlixSprite engine;
  auto* a = new TProbe(&engine, "a", 0);
  auto* b = new TProbe(&engine, "b", 0);
  a->SetImage(solid.get());
  b->SetImage(solid.get());
  for (auto* s : {a, b}) { s->Collide = s->PixelCheck = true; }
  a->SetX(0); a->SetY(0);
  b->SetX(5); b->SetY(1);
  engine.Collision();
  ASSERT_EQ(a->Contacts.size(), 1u);
  EXPECT_EQ(a->Contacts[0].X, 5);
  EXPECT_EQ(a->Contacts[0].Y, 1);
  EXPECT_EQ(b->Contacts[0].X, 0);
  EXPECT_EQ(b->Contacts[0].Y, 0);
  // An overlap one pixel wide is never scanned.
  b->SetX(7);
  a->Contacts.clear();
  engine.Collision();
  EXPECT_TRUE(a->Contacts.empty());
}

TEST(OrlixSprite, PatternIndexClampsAndPatternRectStaysInside) {
  auto sheet = MaskImage({"########", "########"}, 2, 2);  // 4 columns, 1 row
  TOrlixSprite engine;
  auto* s = new TSprite(&engine);
  s->SetImage(sheet.get());
  s->SetPatternIndex(3);
  EXPECT_EQ(s->PatternLeft, 6);
  s->SetPatternIndex(4);  // exactly the count: stored unchanged
  EXPECT_EQ(s->PatternIndex, 4);
  s->SetPatternIndex(9);
  EXPECT_EQ(s->PatternIndex, 4);
  TRect r;
  s->GetPatternRect(r);
  EXPECT_EQ(s->PatternIndex, 3);
  EXPECT_EQ(r, (TRect{6, 0, 8, 2}));
  s->SetPatternIndex(-1);
  EXPECT_EQ(s->PatternIndex, -1);
}

TEST(OrlixSprite, MissingImageLeavesTheSpriteUndrawn) {
  TOrlixSprite engine;
  auto* s = new TSprite(&engine);
  s->SetImage(nullptr);
  EXPECT_EQ(s->Image, nullptr);
  engine.Draw();  // must not fail
  SUCCEED();
}
