// The rating panel's stars and its action button, the links it opens, and screenshots named by
// local time that never replace one another.

#include <gtest/gtest.h>

#include <ctime>

#include "engine/physics2d/box_collider2d.h"
#include "engine/platform/open_url.h"
#include "engine/render/bitmap.h"
#include "game/babycare/gui_manager.h"
#include "game/babycare/rate_panel.h"
#include "tests/game/babycare/baby_fixture.h"

namespace tf::game::test {
namespace {

// Checks the rating panel and the screenshot button by what they leave behind: sprites, star rows,
// opened links, pending scene loads and PNG files. The Rating fixture puts a recording URL opener
// in place of the current one, builds a hidden panel wired by object references, and presses its
// parts through TouchOnStar. The Screenshots fixture gives GUIManager a fixed clock and a
// synthetic capture, so file names and pixel colours are known in advance. A picture exists only
// after a frame has been stepped.
class Rating : public StageFixture {
 public:
  Rating() {
    // SetUrlOpener hands back the opener it replaces, which is kept for the destructor. The lambda
    // holds this, so leaving it installed after the test would let a later link call into a
    // destroyed fixture.
    opened_ = platform::SetUrlOpener([this](std::string_view url) {
      links.emplace_back(url);
      return true;
    });
    BuildPanel();
  }
  /// The panel (hidden, as the stage has it), its stars, action and close buttons, and a tool.
  void BuildPanel() {
    GameObject* panelObject = Make("Rate Panel");
    // Hidden before the component is added, so each test switches the panel on itself, after the
    // fields and references below are filled in.
    panelObject->SetActive(false);
    panel = panelObject->AddComponent<RatePanel>();
    panel->Rate = "picture-rate";
    panel->Contact = "picture-contact";
    panel->FillStar = "star-full";
    panel->BlankStar = "star-blank";
    panel->FillStarY = 0.2f;
    panel->BlankStarY = -0.1f;
    ObjectRef* stars[] = {&panel->Star1, &panel->Star2, &panel->Star3, &panel->Star4, &panel->Star5};
    for (int i = 0; i < 5; ++i) {
      GameObject* star = Make("Star" + std::to_string(i + 1), panelObject);
      // The index becomes x, so Star3 sits at x = 2 and z = -1, the values checked later. The
      // starting y of 0 matches neither star row, so the row checks can't pass on an untouched
      // star.
      star->transform().SetLocalPosition(Vec3(i, 0, -1));
      star->AddComponent<SpriteRenderer>()->sprite = "star-blank";
      star->AddComponent<TouchOnStar>()->OnClick = panelObject;
      *stars[i] = star;
    }
    GameObject* action = Make("Action", panelObject);
    action->AddComponent<SpriteRenderer>()->sprite = "picture-rate";
    action->AddComponent<TouchOnStar>()->OnClick = panelObject;
    panel->RateContactButton = action;
    GameObject* close = Make("Close", panelObject);
    close->AddComponent<TouchOnStar>()->OnClick = panelObject;
    panel->Close = close;
    // The tool is not a child of the panel. It can only be switched off through
    // CollidersToDeactivate.
    tool = Make("Nappy")->AddComponent<BoxCollider2D>();
    panel->CollidersToDeactivate = {Ref<BoxCollider2D>(tool)};
  }
  // Puts back the opener that was active before this fixture.
  ~Rating() override { platform::SetUrlOpener(opened_); }

  void Press(const ObjectRef& part) { part->GetComponent<TouchOnStar>()->Press(); }
  // Draws the row as one character per star, from Star1 to Star5, so two filled stars read
  // "**...". A sprite other than star-full counts as a dot.
  std::string Filled() const {
    std::string out;
    for (const ObjectRef* s : {&panel->Star1, &panel->Star2, &panel->Star3, &panel->Star4, &panel->Star5})
      out += (*s)->GetComponent<SpriteRenderer>()->sprite == "star-full" ? '*' : '.';
    return out;
  }
  std::string Button() const { return panel->RateContactButton->GetComponent<SpriteRenderer>()->sprite; }

  RatePanel* panel = nullptr;
  BoxCollider2D* tool = nullptr;
  std::vector<std::string> links;

 private:
  platform::UrlOpener opened_;
};

// The presses go up and down the row, so both filling and blanking are covered: Star4 after Star2
// fills two more, Star1 after Star4 blanks three. Stars 1 and 2 give the contact picture, 3 to 5
// the rate picture.
TEST_F(Rating, StarsFillUpToTheChosenOneAndChooseWhatTheButtonDoes) {
  panel->gameObject().SetActive(true);
  EXPECT_FALSE(tool->enabled()) << "the stage's tools stop taking presses under the panel";
  const struct {
    const char* star;
    const char* filled;
    const char* button;
  } presses[] = {{"Star2", "**...", "picture-contact"}, {"Star4", "****.", "picture-rate"},
                 {"Star1", "*....", "picture-contact"}, {"Star3", "***..", "picture-rate"},
                 {"Star5", "*****", "picture-rate"}};
  for (const auto& p : presses) {
    GameObject* star = panel->gameObject().transform().Find(p.star);
    Press(star);
    EXPECT_EQ(Filled(), p.filled) << p.star;
    EXPECT_EQ(Button(), p.button) << p.star;
    EXPECT_EQ(panel->selectedStar(), star);
  }
  // Chosen stars sit on their own row; x and z stay.
  EXPECT_FLOAT_EQ(panel->Star3->transform().localPosition().y, 0.2f);
  // Star5 was pressed last, so Star3 is still filled at y = 0.2 here. Choosing Star1 blanks it and
  // must move it down to -0.1.
  Press(panel->Star1);
  EXPECT_FLOAT_EQ(panel->Star3->transform().localPosition().y, -0.1f);
  EXPECT_FLOAT_EQ(panel->Star3->transform().localPosition().x, 2);
  EXPECT_FLOAT_EQ(panel->Star3->transform().localPosition().z, -1);
  EXPECT_TRUE(links.empty()) << "stars open nothing";
  EXPECT_FALSE(world().HasPendingSceneLoad());
}

TEST_F(Rating, TheActionButtonOpensTheStoreOrAMailAndCloseOnlyLeaves) {
  panel->gameObject().SetActive(true);
  Press(panel->Star4);
  Press(panel->RateContactButton);
  ASSERT_EQ(links.size(), 1u);
  // With a start position of 0, rfind can only match at the front, so this is a test for the
  // link's beginning.
  EXPECT_EQ(links[0].rfind("https://", 0), 0u) << links[0];
  EXPECT_NE(links[0].find("/store/apps/details?id="), std::string::npos) << links[0];
  EXPECT_TRUE(world().HasPendingSceneLoad()) << "then back to the first scene";

  Fresh();
  // Building again points panel and tool at new objects. The links list belongs to the fixture and
  // must be emptied by hand, or the size check below would also count the store link.
  BuildPanel();
  links.clear();
  panel->gameObject().SetActive(true);
  Press(panel->Star2);
  Press(panel->RateContactButton);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0], "mailto:feedback@tidefang.example.com?subject=bla&body=bla");

  Fresh();
  BuildPanel();
  links.clear();
  panel->gameObject().SetActive(true);
  Press(panel->Star5);
  Press(panel->Close);
  EXPECT_TRUE(links.empty()) << "closing opens no link";
  EXPECT_TRUE(world().HasPendingSceneLoad());
}

TEST(ScreenshotNames, AreTheLocalTimeToTheSecond) {
  const struct {
    int year, month, day, hour, minute, second;
    const char* stamp;
  } cases[] = {{2026, 12, 26, 11, 30, 5, "2026-12-26-113005"}, {2027, 1, 2, 0, 0, 0, "2027-01-02-000000"},
               {2026, 7, 9, 23, 59, 59, "2026-07-09-235959"}};
  for (const auto& c : cases) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 2026 is stored as 126 and December as
    // 11. The second case has single-digit or zero values from month to second, which shows that
    // each is padded to two digits.
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(ScreenshotStamp(t), c.stamp);
  }
}

class Screenshots : public StageFixture {
 public:
  Screenshots() {
    gui = Make("GUI")->AddComponent<GUIManager>();
    // A clock that stands still puts all shots of a test in the same second, which forces the name
    // clash: year 126, month 11 and day 26 at 11:30:05 give 2026-12-26-113005.
    gui->localTime = [] {
      std::tm t{};
      t.tm_year = 126;
      t.tm_mon = 11;
      t.tm_mday = 26;
      t.tm_hour = 11;
      t.tm_min = 30;
      t.tm_sec = 5;
      return t;
    };
    // Calls done before returning, with a 4 by 2 picture whose red depends on the shot: 0.25 for
    // the first, 0.5 for the second. The two files therefore differ, and a loaded one can be
    // traced to its capture.
    gui->capture = [this](World&, const std::function<void(const Bitmap&)>& done) {
      ++shots;
      done(Bitmap(4, 2, Color{shots * 0.25f, 0, 0, 1}));
      return true;
    };
  }
  GUIManager* gui = nullptr;
  int shots = 0;
};

TEST_F(Screenshots, TwoInTheSameSecondKeepBothPictures) {
  gui->ShareButtonMouseDown();
  EXPECT_EQ(shots, 0) << "taken at the end of the frame, after drawing";
  Step(1);
  ASSERT_EQ(shots, 1);
  const auto first = dir / "2026-12-26-113005.png";
  EXPECT_EQ(gui->lastScreenshot(), first);
  // The bytes are read before the second shot, so the later comparison would notice the first file
  // being rewritten under the same name.
  const std::string firstBytes = tf::test::ReadFileBytes(first);
  ASSERT_FALSE(firstBytes.empty());
  gui->ShareButtonMouseDown();
  Step(1);
  const auto second = dir / "2026-12-26-113005-2.png";
  EXPECT_EQ(gui->lastScreenshot(), second);
  EXPECT_EQ(tf::test::ReadFileBytes(first), firstBytes) << "the first is not replaced";
  Bitmap back;
  // Loading the file checks what was really saved. The first capture's red of 0.25 would fail the
  // 0.5 check, while the small tolerance leaves room for colour rounding.
  ASSERT_TRUE(LoadImageFile(second, back));
  EXPECT_EQ(back.width, 4);
  EXPECT_NEAR(back.GetPixel(0, 0).r, 0.5f, 0.01f) << "the second picture is the second capture";
  // The plain name and -2 are both taken by now, so the third picture must move on to -3.
  gui->ShareButtonMouseDown();
  Step(1);
  EXPECT_EQ(gui->lastScreenshot(), dir / "2026-12-26-113005-3.png");
}

TEST_F(Screenshots, ARunThatDrawsNothingSavesNothingAndSaysSo) {
  gui->capture = nullptr;  // the render system's, and this world has none
  gui->ShareButtonMouseDown();
  Step(2);
  EXPECT_TRUE(gui->lastScreenshot().empty());
  EXPECT_TRUE(logs.Contains("screenshot: this run draws no picture; nothing saved"));
  // The iterator looks only at the folder itself, which is where the other test finds its
  // pictures.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

}  // namespace
}  // namespace tf::game::test
