#include "gedcom/family_walks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using Xrefs = std::vector<std::string_view>;

// Kind was taken in by the Adams (FA, PEDI adopted) and is listed there first;
// the Bakkers (FB, no PEDI) are the birth family. Opa Adam is the adoptive
// father's father, Opa Bakker the birth father's. Kind married Wil (FK, with
// their son Zoon; Wil's other marriage FW has two husbands) and has a second
// own family FZ, whose HUSB has no value, with a daughter Dochter. Broer is
// the Bakkers' other child, listed twice. Kind's FAMC lines also name a person
// and nothing. Lus and Lot are each other's father. The first record carrying
// @DUP@ is a note.
constexpr std::string_view kTree =
    "0 @KIND@ INDI\n1 FAMC @FA@\n2 PEDI adopted\n1 FAMC @WIL@\n1 FAMC @FB@\n1 FAMC @F404@\n1 FAMS @FK@\n"
    "1 FAMS @FZ@\n"
    "0 @FA@ FAM\n1 HUSB @ADAM@\n1 WIFE @EVA@\n1 CHIL @KIND@\n"
    "0 @FB@ FAM\n1 WIFE @BEP@\n1 HUSB @BAKKER@\n1 HUSB @OTHER@\n1 CHIL @BROER@\n1 CHIL @KIND@\n1 CHIL @BROER@\n"
    "0 @ADAM@ INDI\n1 FAMC @FOA@\n0 @FOA@ FAM\n1 HUSB @OPA_ADAM@\n1 CHIL @ADAM@\n0 @OPA_ADAM@ INDI\n"
    "0 @EVA@ INDI\n0 @BEP@ INDI\n0 @BROER@ INDI\n1 FAMC @FB@\n"
    "0 @BAKKER@ INDI\n1 FAMC @FOB@\n1 FAMS @FB@\n0 @FOB@ FAM\n1 HUSB @OPA_BAKKER@\n1 CHIL @BAKKER@\n"
    "0 @OPA_BAKKER@ INDI\n1 FAMS @FOB@\n"
    "0 @WIL@ INDI\n1 FAMS @FK@\n1 FAMS @FW@\n"
    "0 @FK@ FAM\n1 HUSB @KIND@\n1 WIFE @WIL@\n1 CHIL @ZOON@\n"
    "0 @FW@ FAM\n1 HUSB @JOOP@\n1 HUSB @KEES@\n1 WIFE @WIL@\n"
    "0 @FZ@ FAM\n1 HUSB\n1 WIFE @KIND@\n"
    "0 @ZOON@ INDI\n1 FAMC @FK@\n"
    "0 @LUS@ INDI\n1 FAMC @FL@\n0 @FL@ FAM\n1 HUSB @LOT@\n0 @LOT@ INDI\n1 FAMC @FL2@\n0 @FL2@ FAM\n1 HUSB @LUS@\n"
    "0 @DUP@ NOTE\n0 @DUP@ INDI\n1 FAMC @FB@\n"
    "0 @DOCHTER@ INDI\n1 FAMC @FZ@\n";

// The tree above, read once per test.
class FamilyWalks : public ::testing::Test {
 protected:
  const Document document_ = document_from_text(kTree);
  const RecordIndex records{document_};
};

TEST_F(FamilyWalks, OneStepToEachKindOfRelative) {
  struct Case {
    std::string_view xref;
    Kin kin;
    Xrefs relatives;
  };
  const Case cases[] = {
      // Every parent family in FAMC order, the first HUSB and WIFE of each,
      // husband first; a FAMC naming a person or nothing adds nobody.
      {"@KIND@", Kin::Parents, {"@ADAM@", "@EVA@", "@BAKKER@", "@BEP@"}},
      {"@KIND@", Kin::BirthParents, {"@BAKKER@", "@BEP@"}},
      {"@KIND@", Kin::Siblings, {"@BROER@", "@BROER@"}},
      {"@KIND@", Kin::Partners, {"@WIL@", ""}},
      {"@KIND@", Kin::Children, {"@ZOON@"}},
      {"@KIND@",
       Kin::Family,
       {"@KIND@", "@WIL@", "@ZOON@", "", "@KIND@", "@ADAM@", "@EVA@", "@KIND@", "@BAKKER@", "@BEP@", "@BROER@",
        "@KIND@", "@BROER@"}},
      {"@WIL@", Kin::Partners, {"@KIND@", "@JOOP@"}},
      {"@DOCHTER@", Kin::Parents, {"", "@KIND@"}},
      {"@BROER@", Kin::Siblings, {"@KIND@"}},
      // Only the first record carrying an xref counts, and only an INDI.
      {"@FA@", Kin::Parents, {}},
      {"@DUP@", Kin::Parents, {}},
      {"@NOBODY@", Kin::Children, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xref) + " " + std::to_string(static_cast<int>(c.kin)));
    EXPECT_EQ(relatives(records, c.xref, c.kin), c.relatives);
  }
}

TEST(BirthFamily, TheFirstWithoutPediOrWithPediBirthElseTheFirst) {
  struct Case {
    const char* famc_lines;
    const char* family;
  };
  // F1 and F2 are families, @P@ a person; "-" for no birth family.
  const Case cases[] = {
      {"1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n", "@F2@"},
      {"1 FAMC @F1@\n2 PEDI ADOPTED\n1 FAMC @F2@\n2 PEDI BIRTH\n", "@F2@"},
      {"1 FAMC @F1@\n2 PEDI foster\n1 FAMC @F2@\n2 PEDI Birth\n", "@F2@"},
      {"1 FAMC @F1@\n1 FAMC @F2@\n", "@F1@"},
      {"1 FAMC @F1@\n2 PEDI sealing\n1 FAMC @F2@\n2 PEDI adopted\n", "@F1@"},
      {"1 FAMC @P@\n1 FAMC @F9@\n1 FAMC @F1@\n2 PEDI adopted\n", "@F1@"},
      {"1 FAMC @F1@\n2 PEDI\n1 FAMC @F2@\n", "@F1@"},
      {"1 FAMS @F1@\n", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.famc_lines);
    const Document document =
        document_from_text(std::string("0 @C@ INDI\n") + c.famc_lines + "0 @F1@ FAM\n0 @F2@ FAM\n0 @P@ INDI\n");
    const RecordIndex records(document);
    const Node* family = birth_family(records, *records.find_person("@C@"));
    EXPECT_EQ(family != nullptr ? family->xref.view() : "-", c.family);
  }
}

// "xref:generation<via" per person, in walking order.
std::string walked(const Walk& walk) {
  std::string out;
  for (const Reached& r : walk.reached()) {
    out += (out.empty() ? "" : " ") + std::string(r.xref) + ":" + std::to_string(r.generation);
    if (r.via) out += "<" + std::string(*r.via);
  }
  return out;
}

TEST_F(FamilyWalks, AncestorsAndDescendantsBreadthFirst) {
  struct Case {
    std::string_view start;
    Kin kin;
    std::uint64_t generations;
    std::string walk;
  };
  const Case cases[] = {
      {"@KIND@", Kin::Parents, 0, "@KIND@:0"},
      {"@KIND@", Kin::Parents, 1, "@KIND@:0 @ADAM@:1<@KIND@ @EVA@:1<@KIND@ @BAKKER@:1<@KIND@ @BEP@:1<@KIND@"},
      {"@KIND@", Kin::Parents, kEveryGeneration,
       "@KIND@:0 @ADAM@:1<@KIND@ @EVA@:1<@KIND@ @BAKKER@:1<@KIND@ @BEP@:1<@KIND@ @OPA_ADAM@:2<@ADAM@ "
       "@OPA_BAKKER@:2<@BAKKER@"},
      {"@KIND@", Kin::BirthParents, kEveryGeneration,
       "@KIND@:0 @BAKKER@:1<@KIND@ @BEP@:1<@KIND@ @OPA_BAKKER@:2<@BAKKER@"},
      {"@OPA_BAKKER@", Kin::Children, kEveryGeneration,
       "@OPA_BAKKER@:0 @BAKKER@:1<@OPA_BAKKER@ @BROER@:2<@BAKKER@ @KIND@:2<@BAKKER@ @ZOON@:3<@KIND@"},
      // A loop ends; a start without a record is still reached.
      {"@LUS@", Kin::Parents, kEveryGeneration, "@LUS@:0 @LOT@:1<@LUS@"},
      {"@NOBODY@", Kin::Parents, kEveryGeneration, "@NOBODY@:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + std::to_string(c.generations));
    EXPECT_EQ(walked(walk_relatives(records, c.start, c.kin, c.generations)), c.walk);
  }
  const Walk ancestors = walk_relatives(records, "@KIND@", Kin::Parents);
  EXPECT_EQ(ancestors.way_back("@OPA_BAKKER@"), (Xrefs{"@BAKKER@", "@KIND@"}));
  EXPECT_EQ(ancestors.way_back("@KIND@"), Xrefs{});
  EXPECT_EQ(ancestors.way_back("@ZOON@"), Xrefs{});
  EXPECT_EQ(ancestors.find("@ZOON@"), nullptr);
}

TEST(WalkRelatives, EachPersonIsReachedByTheFewestStepsFromTheFirstQueued) {
  // C's parents are Q and P. G is P's father, Q's mother and, through R,
  // Q's grandparent.
  const Document document = document_from_text(
      "0 @C@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @Q@\n1 WIFE @P@\n"
      "0 @P@ INDI\n1 FAMC @F2@\n0 @F2@ FAM\n1 HUSB @G@\n"
      "0 @Q@ INDI\n1 FAMC @F3@\n0 @F3@ FAM\n1 HUSB @R@\n1 WIFE @G@\n"
      "0 @R@ INDI\n1 FAMC @F2@\n0 @G@ INDI\n");
  const RecordIndex records(document);
  // G is reached through Q first (Q is queued before P), at 2 steps, not 3.
  const Walk walk = walk_relatives(records, "@C@", Kin::Parents);
  EXPECT_EQ(walked(walk), "@C@:0 @Q@:1<@C@ @P@:1<@C@ @R@:2<@Q@ @G@:2<@Q@");
  EXPECT_EQ(walk.way_back("@G@"), (Xrefs{"@Q@", "@C@"}));
  EXPECT_EQ(walk.way_back("@P@"), (Xrefs{"@C@"}));
}

// "kekule:xref(birth family)" per visit, in visiting order.
std::string pedigree(const RecordIndex& records, std::string_view start, std::uint32_t generations,
                     const std::function<PedigreeStep(const PedigreePlace&)>& step) {
  std::string out;
  walk_pedigree(records, start, generations, [&](const PedigreePlace& place) {
    out += (out.empty() ? "" : " ") + std::to_string(place.kekule) + ":" + std::string(place.xref) + "(" +
           std::string(place.family != nullptr ? place.family->xref.view() : "-") + ")";
    return step(place);
  });
  return out;
}

TEST_F(FamilyWalks, APedigreeFollowsTheBirthFamilies) {
  const auto take = [](const PedigreePlace&) { return PedigreeStep::Take; };
  EXPECT_EQ(pedigree(records, "@KIND@", 1, take), "1:@KIND@(@FB@)");
  EXPECT_EQ(pedigree(records, "@KIND@", 5, take), "1:@KIND@(@FB@) 2:@BAKKER@(@FOB@) 3:@BEP@(-) 4:@OPA_BAKKER@(-)");
  // From the son, the father's birth line: Kind's adoptive parents never come.
  EXPECT_EQ(pedigree(records, "@ZOON@", 4, take),
            "1:@ZOON@(@FK@) 2:@KIND@(@FB@) 3:@WIL@(-) 4:@BAKKER@(@FOB@) 5:@BEP@(-) 8:@OPA_BAKKER@(-)");
  // A loop is walked under each number to the last generation, unless the
  // view passes over it; the view may also end the walk.
  EXPECT_EQ(pedigree(records, "@LUS@", 4, take), "1:@LUS@(@FL@) 2:@LOT@(@FL2@) 4:@LUS@(@FL@) 8:@LOT@(@FL2@)");
  EXPECT_EQ(pedigree(records, "@LUS@", 4,
                     [](const PedigreePlace& p) { return p.kekule == 2 ? PedigreeStep::Pass : PedigreeStep::Take; }),
            "1:@LUS@(@FL@) 2:@LOT@(@FL2@)");
  EXPECT_EQ(pedigree(records, "@KIND@", 5,
                     [](const PedigreePlace& p) { return p.kekule == 2 ? PedigreeStep::Stop : PedigreeStep::Take; }),
            "1:@KIND@(@FB@) 2:@BAKKER@(@FOB@)");
  EXPECT_EQ(pedigree(records, "@NOBODY@", 5, take), "");
  EXPECT_EQ(pedigree(records, "@KIND@", 0, take), "");
}

TEST(WalkPedigree, EndsWhereItsNumbersEndInThirtyTwoBits) {
  // Everyone is the father of the one before: 40 generations.
  std::string tree;
  for (int k = 0; k < 40; ++k) {
    tree += "0 @I" + std::to_string(k) + "@ INDI\n1 FAMC @F" + std::to_string(k) + "@\n0 @F" + std::to_string(k) +
            "@ FAM\n1 HUSB @I" + std::to_string(k + 1) + "@\n";
  }
  const Document document = document_from_text(tree);
  const RecordIndex records(document);
  std::uint32_t last = 0;
  walk_pedigree(records, "@I0@", 40, [&](const PedigreePlace& place) {
    last = place.kekule;
    return PedigreeStep::Take;
  });
  EXPECT_EQ(last, std::uint32_t{1} << 31);
}

TEST_F(FamilyWalks, TheMembersOfOneFamily) {
  const Node& fb = *records.find_family("@FB@");
  EXPECT_EQ(couple_of(fb).husband, "@BAKKER@");
  EXPECT_EQ(couple_of(fb).wife, "@BEP@");
  EXPECT_EQ(children_in(fb), (Xrefs{"@BROER@", "@KIND@", "@BROER@"}));
  EXPECT_EQ(partner_in(fb, "@BAKKER@"), "@BEP@");
  EXPECT_EQ(partner_in(fb, "@BEP@"), "@BAKKER@");
  const Node& fz = *records.find_family("@FZ@");
  EXPECT_EQ(partner_in(fz, "@KIND@"), "");  // a HUSB without value
  EXPECT_EQ(couple_of(*records.find_family("@FOA@")).wife, std::nullopt);
  EXPECT_EQ(partner_in(*records.find_family("@FOA@"), "@OPA_ADAM@"), std::nullopt);
  const Node& kind = *records.find_person("@KIND@");
  std::vector<std::string_view> parents, own;
  for (const Node* family : parent_families(records, kind)) parents.push_back(family->xref.view());
  for (const Node* family : own_families(records, kind)) own.push_back(family->xref.view());
  EXPECT_EQ(parents, (Xrefs{"@FA@", "@FB@"}));
  EXPECT_EQ(own, (Xrefs{"@FK@", "@FZ@"}));
}

}  // namespace
}  // namespace virelda::gedcom
