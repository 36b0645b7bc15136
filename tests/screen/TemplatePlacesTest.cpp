// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The table of template places agrees with the screen readers: every
// template they search has a place, anchors lie where the game-area
// location puts the origin, and every other item inside the rectangle its
// detector searches.
#include "screen/TemplatePlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pixels/Templates.h"
#include "screen/TableReader.h"
#include "screen/TemplateIds.h"

namespace corvane {
namespace {

// Edges are inclusive, so a rectangle contains itself.
bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Width and height count both edges. For the rectangle (0, 0, 9, 9) the width is 10 and the centre
// is (5, 5).
Point Centre(const TemplatePlace& p) {
  const int w = p.rect.right - p.rect.left + 1;
  const int h = p.rect.bottom - p.rect.top + 1;
  return {p.rect.left + w / 2, p.rect.top + h / 2};
}

// The ids the readers search and the ids given a place must be the same set. A missing place fails
// the check, and so does a place for an id no reader searches.
TEST(TemplatePlaces, EveryTemplateTheReadersSearchHasAPlace) {
  std::set<int> used{
      kLobbyAnchorTemplate,       kPracticeAnchorTemplate, kTableAnchorTemplate,
      kPlayAnchorTemplate,        kYellowButtonTemplate,   kYellowButtonHoverTemplate,
      kPlayButtonTemplate,        kLobbyButtonTemplate,    kGreenMarkerTemplate,
      kGreenMarker2Template,      kResultsMarkerTemplate,  kPlayAgainButtonTemplate,
      kYesButtonTemplate,         kNoButtonTemplate,       kStartGameButtonTemplate,
      kResumeButtonTemplate,      kExtendButtonTemplate,   kDontExtendButtonTemplate,
      kUseComputerButtonTemplate, kWaitForButtonTemplate};
  used.insert(kGameOverBarTemplates.begin(), kGameOverBarTemplates.end());
  used.insert(kReadyPuckTemplates.begin(), kReadyPuckTemplates.end());
  for (const BlockerTemplate& b : BlockerTemplates())
    used.insert(b.id);
  for (int id : PuckTemplateIds())
    used.insert(id);
  const std::vector<int> placed = PlacedTemplateIds();
  EXPECT_EQ(std::set<int>(placed.begin(), placed.end()), used);
}

// A found place is a search area, so it only has to be at least as large as its picture. Any other
// place must be exactly the picture's size.
TEST(TemplatePlaces, FixedPlacesHaveTheTemplatesSize) {
  for (const TemplatePlace& p : TemplatePlaces()) {
    SCOPED_TRACE(testing::Message() << "template " << p.id);
    const Bitmap* t = LoadTemplate(p.id);
    ASSERT_NE(t, nullptr);
    const int w = p.rect.right - p.rect.left + 1;
    const int h = p.rect.bottom - p.rect.top + 1;
    if (p.kind == PlaceKind::kFound) {
      EXPECT_GE(w, t->Width());
      EXPECT_GE(h, t->Height());
    } else {
      EXPECT_EQ(w, t->Width());
      EXPECT_EQ(h, t->Height());
    }
  }
}

// For each anchor, the centre of its place on the given screen is checked against the origin. The
// table anchor sits at (-74, 75) from the origin, and every other anchor sits on it.
TEST(TemplatePlaces, AnchorsLieWhereTheLocationPutsTheOrigin) {
  struct Case {
    int id;
    TemplateScreen screen;
    Point centre;
  };
  const Case cases[] = {
      {994, TemplateScreen::kLobby, {0, 0}},       {177, TemplateScreen::kPractice, {0, 0}},
      {157, TemplateScreen::kTable, {-74, 75}},    {998, TemplateScreen::kGameOver, {0, 0}},
      {997, TemplateScreen::kGameOver, {0, 0}},    {996, TemplateScreen::kGameOver, {0, 0}},
      {171, TemplateScreen::kTitle, {0, 0}},       {173, TemplateScreen::kReadyButton, {0, 0}},
      {174, TemplateScreen::kReadyButton, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.id);
    const std::vector<TemplatePlace> places = PlacesOf(c.id);
    const auto it = std::find_if(places.begin(), places.end(),
                                 [&](const TemplatePlace& p) { return p.screen == c.screen; });
    ASSERT_NE(it, places.end());
    EXPECT_EQ(Centre(*it).x, c.centre.x);
    EXPECT_EQ(Centre(*it).y, c.centre.y);
  }
}

// A found place must equal its detector's search rectangle exactly. Any other place must lie
// within that rectangle. All rectangles are relative to the origin.
TEST(TemplatePlaces, ItemsLieInsideTheirDetectorsRectangles) {
  struct Case {
    int id;
    TemplateScreen screen;
    Rect searched;  // relative to the origin
  };
  const Rect table{53, -56, 340, 331};
  const Rect launch{52, 331, 338, 387};
  const Case cases[] = {
      {172, TemplateScreen::kTitle, {1, -13, 76, 14}},
      {995, TemplateScreen::kLobby, {90, 117, 310, 209}},
      {176, TemplateScreen::kTable, {111, 193, 335, 348}},
      {176, TemplateScreen::kPractice, {111, 193, 335, 348}},
      {212, TemplateScreen::kTable, {48, 20, 351, 335}},
      {212, TemplateScreen::kPractice, {48, 20, 351, 335}},
      {211, TemplateScreen::kResultsPanel, {43, -5, 300, 151}},
      {998, TemplateScreen::kGameOverButton, {-82, -66, 216, 86}},
      {997, TemplateScreen::kGameOverButton, {-82, -66, 216, 86}},
      {996, TemplateScreen::kGameOverButton, {-82, -66, 216, 86}},
      {178, TemplateScreen::kTable, launch},
      {214, TemplateScreen::kPractice, launch},
      {188, TemplateScreen::kTable, table},
      {191, TemplateScreen::kTable, table},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.id);
    const std::vector<TemplatePlace> places = PlacesOf(c.id);
    const auto it = std::find_if(places.begin(), places.end(),
                                 [&](const TemplatePlace& p) { return p.screen == c.screen; });
    ASSERT_NE(it, places.end());
    if (it->kind == PlaceKind::kFound) {
      EXPECT_EQ(it->rect, c.searched);
    } else {
      EXPECT_TRUE(Contains(c.searched, it->rect));
    }
  }
}

// There must be exactly one results marker place. The score and tokens regions are fixed offsets
// from its centre.
TEST(TemplatePlaces, ResultsFieldsAreTheStatisticReadersRegions) {
  const std::vector<TemplatePlace> marker = PlacesOf(kResultsMarkerTemplate);
  ASSERT_EQ(marker.size(), 1u);
  const Point c = Centre(marker[0]);
  EXPECT_EQ(ResultsScoreRegion(), (Rect{c.x + 134, c.y + 91, c.x + 190, c.y + 110}));
  EXPECT_EQ(ResultsTokensRegion(), (Rect{c.x + 145, c.y + 176, c.x + 200, c.y + 193}));
}

TEST(TemplatePlaces, EveryScreenHasANameAndALayoutKind) {
  for (const TemplatePlace& p : TemplatePlaces()) {
    EXPECT_FALSE(ScreenName(p.screen).empty());
    // A screen is a prompt exactly when its layout kind is 0.
    EXPECT_EQ(IsPromptScreen(p.screen), LayoutKindOf(p.screen) == 0);
  }
  EXPECT_EQ(LayoutKindOf(TemplateScreen::kResultsPanel), 3);
  // An id with no places gives an empty list.
  EXPECT_TRUE(PlacesOf(12345).empty());
}

TEST(TemplatePlaces, ScreenNamesReadBack) {
  std::set<std::string_view> keys;
  for (TemplateScreen screen : AllTemplateScreens()) {
    SCOPED_TRACE(ScreenName(screen));
    // Each key must be unique, and both the key and the display name must parse back to the same
    // screen.
    EXPECT_TRUE(keys.insert(ScreenKey(screen)).second);
    EXPECT_EQ(ParseTemplateScreen(ScreenKey(screen)), screen);
    EXPECT_EQ(ParseTemplateScreen(ScreenName(screen)), screen);
  }
  EXPECT_EQ(keys.size(), 13u);
  // Parsing is exact. A wrong case, trailing space, layout label or unknown word all give no
  // screen.
  for (const char* bad : {"", "Table", "table ", "layout kind 3", "prompt"})
    EXPECT_EQ(ParseTemplateScreen(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace corvane
