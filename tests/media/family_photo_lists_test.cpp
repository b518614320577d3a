/*
 * Checks the three ways of listing family photos: those one person links, all of them sorted by
 * name, and those that any of a set of persons is linked to. The lists are compared by file name.
 * Recorder stands in as the application's event sink and turns progress messages into short
 * strings; recorder() has to be called before the listing under test, because its first call
 * registers the sink.
 */
#include "media/family_photo_lists.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/view_fixture.hpp"
#include "base/progress.hpp"

namespace virelda::media {
namespace {

// Every FILE is missing, so no picture is decoded: the lists are about the
// records.
constexpr const char* kTree =
    "0 @I1@ INDI\n1 OBJE @O2@\n2 _RECT 1,1,200,200\n1 OBJE @O3@\n1 OBJE @O1@\n1 OBJE @O2@\n"
    "0 @I2@ INDI\n1 OBJE @O4@\n"
    "0 @F1@ FAM\n1 OBJE @O1@\n"
    "0 @O1@ OBJE\n1 FILE Zon.jpg\n1 TITL zon\n1 _KIND FAMILY_PHOTO\n"
    "0 @O2@ OBJE\n1 FILE aal.jpg\n1 _KIND FAMILY_PHOTO\n"
    "0 @O3@ OBJE\n1 FILE portret.jpg\n1 _KIND PORTRAIT\n"
    "0 @O4@ OBJE\n1 FILE Berg.jpg\n1 _KIND PORTRAIT\n1 _KIND FAMILY_PHOTO\n"
    "0 @O5@ OBJE\n1 FILE berg.jpg\n1 _KIND FAMILY_PHOTO\n"
    "0 OBJE\n1 FILE zonder.jpg\n1 _KIND FAMILY_PHOTO\n";

// The folder does not exist, so no relative FILE can resolve to a real picture.
store::Project project_of(const std::string& tree) { return app::testing::project_of(tree, "/nonexistent"); }

std::vector<std::string> files_of(const std::vector<FamilyPhotoInfo>& photos) {
  std::vector<std::string> files;
  for (const FamilyPhotoInfo& photo : photos) files.push_back(photo.file);
  return files;
}

// Keeps each event as label, done/total and an optional mark, such as "Family photograph zon:
// quality 0/4". The lock lets events arrive on another thread than the one that calls take(),
// which also empties the list for the next check.
class Recorder : public base::EventSink {
 public:
  void emit_event(std::string_view, std::string_view payload) override {
    const std::lock_guard lock(mutex_);
    const auto j = nlohmann::json::parse(payload);
    events_.push_back(j.at("label").get<std::string>() + " " + std::to_string(j.at("done").get<int>()) + "/" +
                      std::to_string(j.at("total").get<int>()) + (j.at("finished").get<bool>() ? " finished" : ""));
  }
  std::vector<std::string> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
};

Recorder& recorder() {
  // A static local is initialised once, so the sink is registered a single time however many tests
  // use it.
  static const std::shared_ptr<Recorder> sink = [] {
    auto s = std::make_shared<Recorder>();
    EXPECT_TRUE(base::set_app_handle(s));
    return s;
  }();
  return *sink;
}

TEST(FamilyPhotosOfPerson, TheFamilyPhotosThePersonLinksInTheOrderOfTheLinks) {
  const store::Project project = project_of(kTree);
  // @I1@ links @O2@, @O3@, @O1@ and @O2@ again: the portrait @O3@ drops out and the repeated link
  // gives a repeated entry.
  EXPECT_EQ(files_of(family_photos_of_person(project, "@I1@")),
            (std::vector<std::string>{"aal.jpg", "Zon.jpg", "aal.jpg"}));
  EXPECT_TRUE(family_photos_of_person(project, "@I2@").empty());  // its first _KIND is PORTRAIT
  EXPECT_TRUE(family_photos_of_person(project, "@F1@").empty());
  EXPECT_TRUE(family_photos_of_person(project, "@O1@").empty());
  EXPECT_TRUE(family_photos_of_person(project, "@I9@").empty());
}

TEST(AllFamilyPhotos, EveryFamilyPhotoByNameWithoutRegardToCaseWithProgress) {
  recorder().take();
  const store::Project project = project_of(kTree);
  // Byte order would put Zon.jpg first. The portrait @O4@ and the record without an xref are left
  // out.
  EXPECT_EQ(files_of(all_family_photos(project)), (std::vector<std::string>{"aal.jpg", "berg.jpg", "Zon.jpg"}));
  const std::vector<std::string> events = recorder().take();
  // Guards the fixed positions read below.
  ASSERT_GE(events.size(), 3U);
  EXPECT_EQ(events.front(), "Checking family photographs… 0/0");
  EXPECT_EQ(events[1], "Family photograph zon: quality 0/4");
  EXPECT_EQ(events.back(), " 0/0 finished");

  // Equal names keep the tree's order.
  EXPECT_EQ(files_of(all_family_photos(project_of("0 @O1@ OBJE\n1 FILE b.jpg\n1 _KIND FAMILY_PHOTO\n"
                                                  "0 @O2@ OBJE\n1 FILE A.jpg\n1 _KIND FAMILY_PHOTO\n"
                                                  "0 @O3@ OBJE\n1 FILE a.jpg\n1 _KIND FAMILY_PHOTO\n"))),
            (std::vector<std::string>{"A.jpg", "a.jpg", "b.jpg"}));
  recorder().take();
  EXPECT_TRUE(all_family_photos(project_of("0 @I1@ INDI\n")).empty());
  EXPECT_EQ(recorder().take(), (std::vector<std::string>{"Checking family photographs… 0/0", " 0/0 finished"}));
}

TEST(FamilyCandidates, ThePhotosOnWhichAnyOfThePersonsIsTaggedInTreeOrder) {
  const store::Project project = project_of(kTree);
  // Here a photo linked twice appears once, and @O1@ counts although its link has no rectangle.
  EXPECT_EQ(files_of(family_candidates(project, {"@I1@"})), (std::vector<std::string>{"Zon.jpg", "aal.jpg"}));
  EXPECT_TRUE(family_candidates(project, {"@I2@", "@F1@"}).empty());
  EXPECT_TRUE(family_candidates(project, {}).empty());
}

}  // namespace
}  // namespace virelda::media
